#include "programs/scans/divisors.hpp"

#include <algorithm>

#include "programs/scans/scan_steps.hpp"

namespace scans {

namespace scan_paths {

std::int32_t first_divisor_or_last_portable(std::int32_t n, std::int32_t first, std::int32_t last) {
  const std::uint32_t a = scan_steps::magnitude(n);
  const std::int64_t carried = std::clamp<std::int64_t>(scan_steps::carry_threshold(a, 1), first, last);
  const std::int64_t found = scan_steps::divided_scan(n, first, carried);
  return static_cast<std::int32_t>(found < carried ? found : scan_steps::carried_scan(a, carried, last));
}

std::int32_t first_multiple_or_last_portable(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(
      scan_steps::multiple_scan(first, last, scan_steps::distance_to_multiple(first, scan_steps::magnitude(m))));
}

const Path& widest_available() {
  static const Path& widest = []() -> const Path& {
    const std::span<const Path> built = paths();
    return *std::find_if(built.rbegin(), built.rend(), [](const Path& path) { return path.available(); });
  }();
  return widest;
}

}  // namespace scan_paths

// Below this many numbers a scan is over before the vector lanes would pay.
constexpr std::int64_t short_scan = 64;

std::int32_t first_divisor_or_last(std::int32_t n, std::int32_t first, std::int32_t last) {
  return std::int64_t{last} - first >= short_scan ? scan_paths::widest_available().first_divisor_or_last(n, first, last)
                                                  : scan_paths::first_divisor_or_last_portable(n, first, last);
}

namespace {

// Apart, so that the scan of a multiple close by saves no registers for it.
[[gnu::noinline]] std::int32_t widest_multiple_scan(std::int32_t m, std::int32_t first, std::int32_t last) {
  return scan_paths::widest_available().first_multiple_or_last(m, first, last);
}

}  // namespace

// A multiple close by, or a short range, is reached one number at a time
// from the first one's distance; only a long way to the next multiple goes to
// the vector lanes.
std::int32_t first_multiple_or_last(std::int32_t m, std::int32_t first, std::int32_t last) {
  const std::uint32_t distance = scan_steps::distance_to_multiple(first, scan_steps::magnitude(m));
  if (distance < short_scan || std::int64_t{last} - first < short_scan)
    return static_cast<std::int32_t>(scan_steps::multiple_scan(first, last, distance));
  return widest_multiple_scan(m, first, last);
}

}  // namespace scans
