// The programs' loops as plain C++, one remainder per number, in 64-bit
// integers or, with a last argument 32, in 32-bit ones:
//   plain_loops prime N [32]        tries I = 2 .. N - 1 until one divides N
//   plain_loops multiples N M [32]  tests I = M + 1 .. N for multiples of M
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Int>
bool has_divisor(Int n) {
  Int i = 2;
  while (i < n && n % i != 0) ++i;
  return i < n;
}

// Counts and sums the multiples; the loop ends at N without stepping past it,
// so that N = 2147483647 does not overflow a 32-bit I. 0 has no multiple in
// the range.
template <typename Int>
void multiples(Int n, Int m, long long& count, long long& sum) {
  if (n <= m || m == 0) return;
  for (Int i = m + 1;; ++i) {
    if (i % m == 0) ++count, sum += i;
    if (i == n) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool narrow = std::strcmp(argv[argc - 1], "32") == 0;
  const int arguments = argc - (narrow ? 1 : 0);
  if (arguments == 3 && std::strcmp(argv[1], "prime") == 0) {
    const long long n = std::atoll(argv[2]);
    const bool divisor = narrow ? has_divisor(static_cast<std::int32_t>(n)) : has_divisor(static_cast<std::int64_t>(n));
    std::printf("%lld %s\n", n, divisor ? "has a divisor" : "has none");
    return 0;
  }
  if (arguments == 4 && std::strcmp(argv[1], "multiples") == 0) {
    const long long n = std::atoll(argv[2]);
    const long long m = std::atoll(argv[3]);
    long long count = 0, sum = 0;
    if (narrow)
      multiples(static_cast<std::int32_t>(n), static_cast<std::int32_t>(m), count, sum);
    else
      multiples(static_cast<std::int64_t>(n), static_cast<std::int64_t>(m), count, sum);
    std::printf("%lld multiples, sum %lld\n", count, sum);
    return 0;
  }
  std::fprintf(stderr, "usage: plain_loops prime N [32] | plain_loops multiples N M [32]\n");
  return 2;
}
