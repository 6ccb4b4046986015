// The scalar steps of the scans, shared by every path: the divisions below the
// carry threshold, the carried remainders one candidate at a time, and the
// distances to the next multiple. Each scan looks through first..end - 1 and
// returns the first number it finds there, or `end`.
#pragma once

#include <cstdint>

namespace scans::scan_steps {

inline std::uint32_t magnitude(std::int32_t x) {
  return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
}

// ---- Divisors of n, by the remainders of a = |n|.
//
// The quotient q and remainder r of a by a candidate d (a = q * d + r) carry
// to the candidate d + s as a = q * (d + s) + (r - q * s). Once
// d * (d + s) > a * s, the quotient falls by at most one over that step: the
// remainder is r - q * s, or that plus d + s (the quotient one less) when it
// is below 0. Below that threshold each remainder comes from a division.

// A candidate from which every step of `s` needs at most one correction.
std::int64_t carry_threshold(std::uint32_t a, std::uint64_t s);

// One division per candidate, for 2 <= first.
std::int64_t divided_scan(std::int32_t n, std::int64_t first, std::int64_t end);

// Carried remainders one candidate at a time, from a first candidate at or
// above carry_threshold(a, 1).
std::int64_t carried_scan(std::uint32_t a, std::int64_t first, std::int64_t end);

// ---- Multiples of m, by the remainders of -x modulo |m|: how far each
// number x lies below the next multiple. The remainder falls by one from
// each number to the next, and is 0 exactly at a multiple (where it would
// wrap to |m| - 1). Both are inline: a scan whose next multiple is close by
// costs little more than its one division.

// For x in the 32-bit range, in one 32-bit division, which takes far less
// time than a 64-bit one: the remainder of |x|, which is that of -x for x at
// or below 0 and gives it for x above.
inline std::uint32_t distance_to_multiple(std::int64_t x, std::uint32_t divisor) {
  const std::uint32_t size = x < 0 ? static_cast<std::uint32_t>(-x) : static_cast<std::uint32_t>(x);
  const std::uint32_t remainder = size % divisor;
  return x <= 0 || remainder == 0 ? remainder : divisor - remainder;
}

// The numbers from `first` on, each by its distance, the first of them
// `distance`.
inline std::int64_t multiple_scan(std::int64_t first, std::int64_t end, std::uint32_t distance) {
  for (std::int64_t x = first; x < end; ++x) {
    if (distance == 0) return x;
    --distance;
  }
  return end;
}

}  // namespace scans::scan_steps
