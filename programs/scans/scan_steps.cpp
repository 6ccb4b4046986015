#include "programs/scans/scan_steps.hpp"

#include <bit>

namespace scans::scan_steps {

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

}  // namespace scans::scan_steps
