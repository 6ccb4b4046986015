// The CPU-feature query of an x86-64 processor under Linux: the C library
// read the processor at start-up, and its "active" features are those the
// processor has and the system enabled. The processor is not asked again.
#if defined(__clang__)
// The C library's header spells its boolean the C way, which clang's C++ lacks.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include "console/platform/processor_features.hpp"

namespace console::platform {

bool has_avx2() { return CPU_FEATURE_ACTIVE(AVX2); }
bool has_avx512f() { return CPU_FEATURE_ACTIVE(AVX512F); }

}  // namespace console::platform
