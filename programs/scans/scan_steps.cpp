#include "programs/scans/scan_steps.hpp"

#include <bit>

namespace console::scan_steps {

namespace {

// floor(sqrt(x)), by Newton's method on integers from a start above the root.
std::uint64_t square_root(std::uint64_t x) {
  if (x < 2) return x;
  std::uint64_t root = std::uint64_t{1} << ((std::bit_width(x) + 1) / 2);
  for (;;) {
    const std::uint64_t next = (root + x / root) / 2;
    if (next >= root) return root;
    root = next;
  }
}

}  // namespace

std::uint32_t magnitude(std::int32_t x) {
  return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
}

std::int64_t carry_threshold(std::uint32_t a, std::uint64_t s) {
  return static_cast<std::int64_t>(square_root(a * s)) + 1;
}

// For 2 <= d and |n| <= 2^31, every operand is exact in binary64, and the
// correctly rounded quotient truncated toward zero is the integer quotient q:
// d divides n exactly when q * d == n.
std::int64_t divided_scan(std::int32_t n, std::int64_t first, std::int64_t end) {
  const double dividend = n;
  for (std::int64_t d = first; d < end; ++d) {
    const auto quotient = static_cast<std::int64_t>(dividend / static_cast<double>(d));
    if (quotient * d == n) return d;
  }
  return end;
}

std::int64_t carried_scan(std::uint32_t a, std::int64_t first, std::int64_t end) {
  std::int64_t quotient = a / first, remainder = a % first;
  for (std::int64_t d = first; d < end; ++d) {
    if (remainder == 0) return d;
    remainder -= quotient;
    if (remainder < 0) {
      remainder += d + 1;
      --quotient;
    }
  }
  return end;
}

// For x in the 32-bit range, in 32-bit divisions, which take far less time
// than 64-bit ones: -x = 2^31 - (x + 2^31), where x + 2^31 fits 32 unsigned
// bits.
std::uint32_t distance_to_multiple(std::int64_t x, std::uint32_t divisor) {
  const std::uint32_t half = 0x80000000u % divisor;
  const std::uint32_t shifted = static_cast<std::uint32_t>(x + 0x80000000LL) % divisor;
  return half >= shifted ? half - shifted : half + (divisor - shifted);
}

std::int64_t multiple_scan(std::uint32_t divisor, std::int64_t first, std::int64_t end) {
  std::uint32_t distance = distance_to_multiple(first, divisor);
  for (std::int64_t x = first; x < end; ++x) {
    if (distance == 0) return x;
    --distance;
  }
  return end;
}

}  // namespace console::scan_steps
