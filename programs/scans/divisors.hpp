// Trial-division scans for the programs' loops: the first number of a range
// that divides a given number, or that is a multiple of it. Every number of
// the range is tested, in increasing order, with its exact remainder; the
// remainders are only computed faster than by one division each (carried
// from one number to the next, several numbers at once where the processor
// allows), and every test gives the answer of the 64-bit remainder test.
#pragma once

#include <cstdint>
#include <span>

namespace scans {

// The first divisor of `n` in first..last, or `last` if none of them divides
// `n`. Requires 2 <= first <= last.
std::int32_t first_divisor_or_last(std::int32_t n, std::int32_t first, std::int32_t last);

// The first multiple of `m` in first..last, or `last` if none of them is one.
// Requires m != 0 and first <= last.
std::int32_t first_multiple_or_last(std::int32_t m, std::int32_t first, std::int32_t last);

// The ways of computing both scans; the functions above take the widest one
// the processor has. Declared here for the tests and the benchmarks.
namespace scan_paths {

using Scan = std::int32_t (*)(std::int32_t number, std::int32_t first, std::int32_t last);

struct Path {
  const char* name;
  bool (*available)();  // whether the processor runs it, asked without cost
  Scan first_divisor_or_last;
  Scan first_multiple_or_last;
};

// The paths of this build, the portable one first, each later one wider.
std::span<const Path> paths();

// The widest of paths() that the processor has.
const Path& widest_available();

std::int32_t first_divisor_or_last_portable(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_portable(std::int32_t m, std::int32_t first, std::int32_t last);
std::int32_t first_divisor_or_last_avx2(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_avx2(std::int32_t m, std::int32_t first, std::int32_t last);
std::int32_t first_divisor_or_last_avx512(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_avx512(std::int32_t m, std::int32_t first, std::int32_t last);
std::int32_t first_divisor_or_last_neon(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_neon(std::int32_t m, std::int32_t first, std::int32_t last);
std::int32_t first_divisor_or_last_simd128(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_simd128(std::int32_t m, std::int32_t first, std::int32_t last);

}  // namespace scan_paths

}  // namespace scans
