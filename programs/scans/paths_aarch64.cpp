// The scans' paths on a 64-bit ARM processor, where NEON is always present.
#include "programs/scans/divisors.hpp"

namespace scans::scan_paths {

namespace {

bool always() { return true; }

constexpr Path built[] = {
    {"portable", always, first_divisor_or_last_portable, first_multiple_or_last_portable},
    {"neon", always, first_divisor_or_last_neon, first_multiple_or_last_neon},
};

}  // namespace

std::span<const Path> paths() { return built; }

}  // namespace scans::scan_paths
