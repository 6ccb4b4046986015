// The scans' paths on a processor with no vector path of its own.
#include "programs/scans/divisors.hpp"

namespace scans::scan_paths {

namespace {

bool always() { return true; }

constexpr Path built[] = {
    {"portable", always, first_divisor_or_last_portable, first_multiple_or_last_portable},
};

}  // namespace

std::span<const Path> paths() { return built; }

}  // namespace scans::scan_paths
