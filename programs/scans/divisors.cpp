#include "programs/scans/divisors.hpp"

#include <immintrin.h>

#include <algorithm>
#include <bit>

#include "console/platform/processor_features.hpp"

namespace console {

namespace {

// Each scan below looks through first..end - 1 and returns the first number
// it finds there, or `end`. With end = last that is "or last": last is
// returned whether it is found or not.

std::uint32_t magnitude(std::int32_t x) {
  return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
}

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

// The AVX2 carried scans hold 32 consecutive numbers in four vectors of eight
// 32-bit lanes (lane j of vector k: the number base + 8k + j) and step every
// lane by 32 at once; a block is eight such steps.
constexpr int lanes = 8, vectors = 4, stride = lanes * vectors, steps = 8, block = stride * steps;

// ---- Divisors of n, by the remainders of a = |n|.
//
// The quotient q and remainder r of a by a candidate d (a = q * d + r) carry
// to the candidate d + s as a = q * (d + s) + (r - q * s). Once
// d * (d + s) > a * s, the quotient falls by at most one over that step: the
// remainder is r - q * s, or that plus d + s (the quotient one less) when it
// is below 0. Below that threshold each remainder comes from a division.

// A candidate from which every step of `s` needs at most one correction.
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

// From a first candidate at or above carry_threshold(a, 1).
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

std::int64_t divisor_scan(std::int32_t n, std::int64_t first, std::int64_t end) {
  const std::uint32_t a = magnitude(n);
  const std::int64_t carried = std::clamp(carry_threshold(a, 1), first, end);
  const std::int64_t found = divided_scan(n, first, carried);
  return found < carried ? found : carried_scan(a, carried, end);
}

// The quotients of 16 candidates at a time, in four lanes of binary64. Every
// lane holds a candidate of the range (at least 2), so no lane divides by
// zero or makes an invalid operation. A block with a divisor, and the last
// candidates (fewer than 16), are finished one by one.
[[gnu::target("avx2")]] std::int64_t divided_scan_avx2(std::int32_t n, std::int64_t first, std::int64_t end) {
  constexpr int double_lanes = 4, double_vectors = 4, division_block = double_lanes * double_vectors;
  const __m256d dividend = _mm256_set1_pd(n);
  const __m256d advance = _mm256_set1_pd(division_block);
  __m256d candidates[double_vectors];
  for (int k = 0; k < double_vectors; ++k)
    candidates[k] = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(first)),
                                  _mm256_setr_pd(4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3));
  std::int64_t d = first;
  for (; end - d >= division_block; d += division_block) {
    __m256d divides = _mm256_setzero_pd();
    for (__m256d& candidate : candidates) {
      const __m256d quotient =
          _mm256_round_pd(_mm256_div_pd(dividend, candidate), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
      divides = _mm256_or_pd(divides, _mm256_cmp_pd(_mm256_mul_pd(quotient, candidate), dividend, _CMP_EQ_OQ));
      candidate = _mm256_add_pd(candidate, advance);
    }
    if (_mm256_movemask_pd(divides) != 0) break;
  }
  return divided_scan(n, d, end);
}

// Lane j of vector k: 8k + j.
[[gnu::target("avx2")]] __m256i lane_offsets(int k) {
  return _mm256_add_epi32(_mm256_set1_epi32(lanes * k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Carried remainders of 32 candidates at a time, from a first candidate at or
// above carry_threshold(a, stride). A block is first stepped without the
// correction: a remainder stays exact as long as it stays at least 0 (its
// quotient held), so when every remainder of the block is above 0, none of
// its candidates divides. Otherwise the block is stepped again from its start
// with the correction, and a step that finds a divisor is finished one by one.
[[gnu::target("avx2")]] std::int64_t carried_scan_avx2(std::uint32_t a, std::int64_t first, std::int64_t end) {
  if (end - first < stride + block) return carried_scan(a, first, end);
  // The first 32 candidates by division; each step takes quotient * 32 off.
  alignas(32) std::int32_t first_remainders[stride], first_takes[stride];
  for (int j = 0; j < stride; ++j) {
    const std::int64_t d = first + j;
    if (a % d == 0) return d;
    first_remainders[j] = static_cast<std::int32_t>(a % d);
    first_takes[j] = static_cast<std::int32_t>(a / d * stride);
  }
  __m256i remainder[vectors], take[vectors];
  for (int k = 0; k < vectors; ++k) {
    remainder[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(first_remainders + lanes * k));
    take[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(first_takes + lanes * k));
  }
  const __m256i one = _mm256_set1_epi32(1), advance = _mm256_set1_epi32(stride);
  std::int64_t next = first + stride;  // the first candidate not yet tested
  for (; end - next >= block; next += block) {
    __m256i start[vectors], least[vectors];
    for (int k = 0; k < vectors; ++k) start[k] = least[k] = remainder[k];
#pragma GCC unroll 8
    for (int step = 0; step < steps; ++step) {
#pragma GCC unroll 4
      for (int k = 0; k < vectors; ++k) {
        remainder[k] = _mm256_sub_epi32(remainder[k], take[k]);
        least[k] = _mm256_min_epi32(least[k], remainder[k]);
      }
    }
    const __m256i lowest = _mm256_min_epi32(_mm256_min_epi32(least[0], least[1]), _mm256_min_epi32(least[2], least[3]));
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(one, lowest)) == 0) continue;

    __m256i candidate[vectors];
    for (int k = 0; k < vectors; ++k) {
      remainder[k] = start[k];
      candidate[k] = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(next)), lane_offsets(k));
    }
    for (int step = 0; step < steps; ++step) {
      __m256i divides = _mm256_setzero_si256();
      for (int k = 0; k < vectors; ++k) {
        const __m256i carried = _mm256_sub_epi32(remainder[k], take[k]);
        const __m256i fell = _mm256_srai_epi32(carried, 31);  // all ones where the quotient fell by one
        remainder[k] = _mm256_add_epi32(carried, _mm256_and_si256(fell, candidate[k]));
        take[k] = _mm256_sub_epi32(take[k], _mm256_and_si256(fell, advance));
        candidate[k] = _mm256_add_epi32(candidate[k], advance);
        divides = _mm256_or_si256(divides, _mm256_cmpeq_epi32(remainder[k], _mm256_setzero_si256()));
      }
      if (_mm256_testz_si256(divides, divides) == 0) return carried_scan(a, next + std::int64_t{step} * stride, end);
    }
  }
  return carried_scan(a, next, end);
}

std::int64_t divisor_scan_avx2(std::int32_t n, std::int64_t first, std::int64_t end) {
  const std::uint32_t a = magnitude(n);
  const std::int64_t carried = std::clamp(carry_threshold(a, stride), first, end);
  const std::int64_t found = divided_scan_avx2(n, first, carried);
  return found < carried ? found : carried_scan_avx2(a, carried, end);
}

// ---- Multiples of m, by the remainders of -x modulo |m|: how far each
// number x lies below the next multiple. The remainder falls by one from
// each number to the next, and is 0 exactly at a multiple (where it would
// wrap to |m| - 1).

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

// The distances of 32 numbers at a time; all the numbers before a block are
// no multiples, so a distance of 0 or below in a block means that the
// multiple lies in it, and the block is finished one by one. A multiple among
// the first 32 numbers (always, for |m| <= 32) and a short range are left to
// the scalar scan.
[[gnu::target("avx2")]] std::int64_t multiple_scan_avx2(std::uint32_t divisor, std::int64_t first, std::int64_t end) {
  const std::uint32_t distance = distance_to_multiple(first, divisor);
  if (distance < stride || end - first < stride + block) return multiple_scan(divisor, first, end);
  __m256i distances[vectors];
  for (int k = 0; k < vectors; ++k)
    distances[k] = _mm256_sub_epi32(_mm256_set1_epi32(static_cast<int>(distance)), lane_offsets(k));
  const __m256i one = _mm256_set1_epi32(1), advance = _mm256_set1_epi32(stride);
  std::int64_t next = first + stride;  // the first number not yet tested
  for (; end - next >= block; next += block) {
    __m256i least[vectors];
    for (int k = 0; k < vectors; ++k) least[k] = distances[k];
#pragma GCC unroll 8
    for (int step = 0; step < steps; ++step) {
#pragma GCC unroll 4
      for (int k = 0; k < vectors; ++k) {
        distances[k] = _mm256_sub_epi32(distances[k], advance);
        least[k] = _mm256_min_epi32(least[k], distances[k]);
      }
    }
    const __m256i lowest = _mm256_min_epi32(_mm256_min_epi32(least[0], least[1]), _mm256_min_epi32(least[2], least[3]));
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(one, lowest)) != 0) break;
  }
  return multiple_scan(divisor, next, end);
}

}  // namespace

namespace scan_paths {

// Asked of the processor at the first scan that can use it, not by a
// constructor at start-up as the compiler's own check is: each CPUID is slow
// in a virtual machine, and a short run scans too few numbers to gain by it.
bool avx2_available() {
  static const bool available = console::platform::has_avx2();
  return available;
}

std::int32_t first_divisor_or_last_portable(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(divisor_scan(n, first, last));
}

std::int32_t first_multiple_or_last_portable(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(multiple_scan(magnitude(m), first, last));
}

std::int32_t first_divisor_or_last_avx2(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(divisor_scan_avx2(n, first, last));
}

std::int32_t first_multiple_or_last_avx2(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(multiple_scan_avx2(magnitude(m), first, last));
}

}  // namespace scan_paths

// Below this many numbers a scan is over before the vector lanes would pay.
constexpr std::int64_t short_scan = 64;

std::int32_t first_divisor_or_last(std::int32_t n, std::int32_t first, std::int32_t last) {
  return std::int64_t{last} - first >= short_scan && scan_paths::avx2_available()
             ? scan_paths::first_divisor_or_last_avx2(n, first, last)
             : scan_paths::first_divisor_or_last_portable(n, first, last);
}

std::int32_t first_multiple_or_last(std::int32_t m, std::int32_t first, std::int32_t last) {
  return std::int64_t{last} - first >= short_scan && scan_paths::avx2_available()
             ? scan_paths::first_multiple_or_last_avx2(m, first, last)
             : scan_paths::first_multiple_or_last_portable(m, first, last);
}

}  // namespace console
