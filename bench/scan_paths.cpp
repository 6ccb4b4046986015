// The programs' loops on one chosen path of the scans:
//   scan_paths prime N portable|avx2        the prime test's candidates 2 .. N - 1
//   scan_paths multiples N M portable|avx2  the multiples of M in M + 1 .. N
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "programs/scans/divisors.hpp"

namespace paths = console::scan_paths;

int main(int argc, char** argv) {
  // The path word is the last argument in both modes; any word but "avx2" selects the portable
  // scan.
  const bool avx2 = argc > 1 && std::strcmp(argv[argc - 1], "avx2") == 0;
  // Checked before a scan is chosen, because an AVX2 instruction would fault on a processor
  // without it.
  if (avx2 && !paths::avx2_available()) {
    std::fprintf(stderr, "this processor has no AVX2\n");
    return 2;
  }
  if (argc == 4 && std::strcmp(argv[1], "prime") == 0) {
    const auto scan = avx2 ? paths::first_divisor_or_last_avx2 : paths::first_divisor_or_last_portable;
    const auto n = static_cast<std::int32_t>(std::atoll(argv[2]));
    bool divisor = false;
    for (std::int32_t i = 2; i < n && !divisor; ++i) {
      // The scan may stop at n - 1 without a divisor, so the remainder decides. For 15 it moves i
      // from 2 to 3 and the loop ends; for 7 it returns 6, and ++i ends the loop.
      i = scan(n, i, n - 1);
      divisor = std::int64_t{n} % i == 0;
    }
    std::printf("%d %s\n", n, divisor ? "has a divisor" : "has none");
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "multiples") == 0) {
    const auto scan = avx2 ? paths::first_multiple_or_last_avx2 : paths::first_multiple_or_last_portable;
    const auto n = static_cast<std::int32_t>(std::atoll(argv[2]));
    const auto m = static_cast<std::int32_t>(std::atoll(argv[3]));
    std::int64_t count = 0, sum = 0;
    for (std::int32_t i = m + 1;; ++i) {
      i = scan(m, i, n);
      if (std::int64_t{i} % m == 0) ++count, sum += i;
      // Leaving before ++i keeps i from overflowing when n is the largest 32-bit value. With n 10
      // and m 3, i stops at 6, 9 and 10: 2 multiples, sum 15.
      if (i == n) break;
    }
    std::printf("%lld multiples, sum %lld\n", static_cast<long long>(count), static_cast<long long>(sum));
    return 0;
  }
  std::fprintf(stderr, "usage: scan_paths prime N PATH | scan_paths multiples N M PATH\n");
  return 2;
}
