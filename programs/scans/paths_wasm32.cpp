// The scans' paths of a WebAssembly module, built for engines with SIMD128.
#include "programs/scans/divisors.hpp"

namespace scans::scan_paths {

namespace {

bool always() { return true; }

constexpr Path built[] = {
    {"portable", always, first_divisor_or_last_portable, first_multiple_or_last_portable},
    {"simd128", always, first_divisor_or_last_simd128, first_multiple_or_last_simd128},
};

}  // namespace

std::span<const Path> paths() { return built; }

}  // namespace scans::scan_paths
