// The programs' loops as plain C++, one 64-bit remainder per number:
//   plain_loops prime N        tries I = 2 .. N - 1 until one divides N
//   plain_loops multiples N M  tests I = M + 1 .. N for multiples of M
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "prime") == 0) {
    const std::int64_t n = std::atoll(argv[2]);
    std::int64_t i = 2;
    while (i < n && n % i != 0) ++i;
    std::printf("%lld %s\n", static_cast<long long>(n), i < n ? "has a divisor" : "has none");
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "multiples") == 0) {
    const std::int64_t n = std::atoll(argv[2]);
    const std::int64_t m = std::atoll(argv[3]);
    std::int64_t count = 0, sum = 0;
    for (std::int64_t i = m + 1; i <= n; ++i)
      if (i % m == 0) ++count, sum += i;
    std::printf("%lld multiples, sum %lld\n", static_cast<long long>(count), static_cast<long long>(sum));
    return 0;
  }
  std::fprintf(stderr, "usage: plain_loops prime N | plain_loops multiples N M\n");
  return 2;
}
