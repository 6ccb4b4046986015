// Trial-division scans for the programs' loops: the first number of a range
// that divides a given number, or that is a multiple of it. Every number of
// the range is tested, in increasing order, with its exact remainder; the
// remainders are only computed faster than by one division each (carried
// from one number to the next, several numbers at once where the processor
// allows), and every test gives the answer of the 64-bit remainder test.
#pragma once

#include <cstdint>

namespace console {

// The first divisor of `n` in first..last, or `last` if none of them divides
// `n`. Requires 2 <= first <= last.
std::int32_t first_divisor_or_last(std::int32_t n, std::int32_t first, std::int32_t last);

// The first multiple of `m` in first..last, or `last` if none of them is one.
// Requires m != 0 and first <= last.
std::int32_t first_multiple_or_last(std::int32_t m, std::int32_t first, std::int32_t last);

// The two ways of computing each scan; the functions above take the AVX2 one
// when the processor has it. Declared here for the tests.
namespace scan_paths {

bool avx2_available();

std::int32_t first_divisor_or_last_portable(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_portable(std::int32_t m, std::int32_t first, std::int32_t last);

// Only where avx2_available() holds.
std::int32_t first_divisor_or_last_avx2(std::int32_t n, std::int32_t first, std::int32_t last);
std::int32_t first_multiple_or_last_avx2(std::int32_t m, std::int32_t first, std::int32_t last);

}  // namespace scan_paths

}  // namespace console
