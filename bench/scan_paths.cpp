// The programs' loops on one chosen path of the scans:
//   scan_paths prime N PATH          the prime test's candidates 2 .. N - 1
//   scan_paths multiples N M PATH    the multiples of M in M + 1 .. N
//   scan_paths paths                 the paths this processor has, one a line
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "programs/scans/divisors.hpp"

namespace paths = scans::scan_paths;

namespace {

const paths::Path* find_path(const char* name) {
  for (const paths::Path& path : paths::paths())
    if (std::strcmp(path.name, name) == 0) return &path;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "paths") == 0) {
    for (const paths::Path& path : paths::paths())
      if (path.available()) std::printf("%s\n", path.name);
    return 0;
  }
  const paths::Path* path = argc > 2 ? find_path(argv[argc - 1]) : nullptr;
  if (path != nullptr && !path->available()) {
    std::fprintf(stderr, "this processor has no %s\n", path->name);
    return 2;
  }
  if (path != nullptr && argc == 4 && std::strcmp(argv[1], "prime") == 0) {
    const auto n = static_cast<std::int32_t>(std::atoll(argv[2]));
    bool divisor = false;
    for (std::int32_t i = 2; i < n && !divisor; ++i) {
      i = path->first_divisor_or_last(n, i, n - 1);
      divisor = std::int64_t{n} % i == 0;
    }
    std::printf("%d %s\n", n, divisor ? "has a divisor" : "has none");
    return 0;
  }
  if (path != nullptr && argc == 5 && std::strcmp(argv[1], "multiples") == 0) {
    const auto n = static_cast<std::int32_t>(std::atoll(argv[2]));
    const auto m = static_cast<std::int32_t>(std::atoll(argv[3]));
    std::int64_t count = 0, sum = 0;
    for (std::int32_t i = m + 1;; ++i) {
      i = path->first_multiple_or_last(m, i, n);
      if (std::int64_t{i} % m == 0) ++count, sum += i;
      if (i == n) break;
    }
    std::printf("%lld multiples, sum %lld\n", static_cast<long long>(count), static_cast<long long>(sum));
    return 0;
  }
  std::fprintf(stderr, "usage: scan_paths prime N PATH | scan_paths multiples N M PATH | scan_paths paths\n");
  return 2;
}
