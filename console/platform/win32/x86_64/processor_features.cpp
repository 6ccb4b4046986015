// The CPU-feature query of an x86-64 processor under Windows, answered from
// the processor features the system recorded at boot, which count a feature
// only where the system saves its registers.
#include "console/platform/processor_features.hpp"

#include <windows.h>

namespace console::platform {

bool has_avx2() { return IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != 0; }
bool has_avx512f() { return IsProcessorFeaturePresent(PF_AVX512F_INSTRUCTIONS_AVAILABLE) != 0; }

}  // namespace console::platform
