// The scalar steps of the scans, shared by every path: the divisions below the
// carry threshold, the carried remainders one candidate at a time, and the
// distances to the next multiple. Each scan looks through first..end - 1 and
// returns the first number it finds there, or `end`.
#pragma once

#include <cstdint>

namespace console::scan_steps {

std::uint32_t magnitude(std::int32_t x);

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
// wrap to |m| - 1).

std::uint32_t distance_to_multiple(std::int64_t x, std::uint32_t divisor);

std::int64_t multiple_scan(std::uint32_t divisor, std::int64_t first, std::int64_t end);

}  // namespace console::scan_steps
