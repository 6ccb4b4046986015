// The CPU-feature query of an x86-64 processor.
#if defined(_WIN32)
#include <windows.h>
#elif defined(__clang__)
// The C library's header spells its boolean the C way, which clang's C++ lacks.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include "console/platform/processor_features.hpp"

namespace console::platform {

// Windows answers from the processor features it recorded at boot, which
// count a feature only where the system saves its registers; the C library
// of Linux read the processor at start-up, and its "active" features are
// those the processor has and the system enabled. Neither asks the processor
// again.
#if defined(_WIN32)
bool has_avx2() { return IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != 0; }
bool has_avx512f() { return IsProcessorFeaturePresent(PF_AVX512F_INSTRUCTIONS_AVAILABLE) != 0; }
#else
bool has_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
bool has_avx512f() { return CPU_FEATURE_ACTIVE(AVX512F); }
#endif

}  // namespace console::platform
