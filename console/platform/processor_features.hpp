// The processor's optional features.
#pragma once

namespace console::platform {

// Whether the processor has AVX2, or AVX-512F, and the OS saves the registers
// it uses: read from what the system recorded when the process started, at
// no more cost than a memory read.
bool has_avx2();
bool has_avx512f();

}  // namespace console::platform
