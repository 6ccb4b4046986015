// The processor's optional features.
#pragma once

namespace console::platform {

// Whether the processor has AVX2 and the OS saves its registers.
bool has_avx2();

}  // namespace console::platform
