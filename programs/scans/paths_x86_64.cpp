// The scans' paths on an x86-64 processor.
#include "console/platform/processor_features.hpp"
#include "programs/scans/divisors.hpp"

namespace scans::scan_paths {

namespace {

bool always() { return true; }

// widest_available() searches from the back and dereferences what it finds unchecked, so the
// portable entry's check must always pass.
constexpr Path built[] = {
    {"portable", always, first_divisor_or_last_portable, first_multiple_or_last_portable},
    {"avx2", console::platform::has_avx2, first_divisor_or_last_avx2, first_multiple_or_last_avx2},
    {"avx512", console::platform::has_avx512f, first_divisor_or_last_avx512, first_multiple_or_last_avx512},
};

}  // namespace

// The span views static storage, so references into it stay valid.
std::span<const Path> paths() { return built; }

}  // namespace scans::scan_paths
