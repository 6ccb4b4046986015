#include "programs/scans/divisors.hpp"

#include <immintrin.h>

#include <bit>

#include "console/platform/platform.hpp"

namespace console {

namespace {

// The divisibility test by a fixed non-zero m, on 32-bit words: with
// |m| = odd * 2^shift, the multiples j * |m| of the 32-bit range (-below <= j
// <= above) are exactly the x for which
//   rotate_right(x * inverse + (below << shift), shift) <= below + above,
// where inverse is the inverse of odd modulo 2^32. Multiplying by the inverse
// sends j * |m| to j * 2^shift, and every other x to a word that fails.
struct MultipleTest {
  std::uint32_t inverse;
  std::uint32_t offset;
  std::uint32_t limit;
  int shift;

  explicit MultipleTest(std::int32_t m) {
    const std::uint32_t divisor = m < 0 ? 0u - static_cast<std::uint32_t>(m) : static_cast<std::uint32_t>(m);
    shift = std::countr_zero(divisor);
    const std::uint32_t odd = divisor >> shift;
    inverse = odd;  // right in the low 3 bits; each step doubles that
    for (int step = 0; step < 4; ++step) inverse *= 2 - odd * inverse;
    const std::uint32_t below = 0x80000000u / divisor;
    const std::uint32_t above = 0x7FFFFFFFu / divisor;
    offset = below << shift;
    limit = below + above;
  }

  std::uint32_t word(std::int32_t x) const { return static_cast<std::uint32_t>(x) * inverse + offset; }
  bool passes(std::uint32_t word) const { return std::rotr(word, shift) <= limit; }
};

std::int32_t scan_for_multiple(const MultipleTest& test, std::int32_t first, std::int32_t last) {
  for (std::int32_t x = first;; ++x)
    if (test.passes(test.word(x)) || x == last) return x;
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

// For 2 <= i and |n| <= 2^31, every operand is exact in binary64, and the
// correctly rounded quotient truncated toward zero is the integer quotient q:
// i divides n exactly when q * i == n.
std::int32_t first_divisor_or_last_portable(std::int32_t n, std::int32_t first, std::int32_t last) {
  const double dividend = n;
  for (std::int32_t i = first;; ++i) {
    const auto quotient = static_cast<std::int64_t>(dividend / i);
    if (quotient * i == n || i == last) return i;
  }
}

std::int32_t first_multiple_or_last_portable(std::int32_t m, std::int32_t first, std::int32_t last) {
  return scan_for_multiple(MultipleTest(m), first, last);
}

// The same quotients for 16 candidates at a time, in four lanes of binary64.
// Every lane holds a candidate of the range (at least 2), so no lane divides
// by zero or makes an invalid operation. A block with a divisor, and the last
// 1 to 16 candidates, are finished by the portable scan.
[[gnu::target("avx2")]] std::int32_t first_divisor_or_last_avx2(std::int32_t n, std::int32_t first, std::int32_t last) {
  constexpr int lanes = 4, vectors = 4, block = lanes * vectors;
  const __m256d dividend = _mm256_set1_pd(n);
  const __m256d advance = _mm256_set1_pd(block);
  __m256d candidates[vectors];
  for (int k = 0; k < vectors; ++k)
    candidates[k] =
        _mm256_add_pd(_mm256_set1_pd(first), _mm256_setr_pd(lanes * k, lanes * k + 1, lanes * k + 2, lanes * k + 3));
  std::int64_t i = first;
  for (; last - i >= block; i += block) {
    __m256d divides = _mm256_setzero_pd();
    for (__m256d& candidate : candidates) {
      const __m256d quotient =
          _mm256_round_pd(_mm256_div_pd(dividend, candidate), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
      divides = _mm256_or_pd(divides, _mm256_cmp_pd(_mm256_mul_pd(quotient, candidate), dividend, _CMP_EQ_OQ));
      candidate = _mm256_add_pd(candidate, advance);
    }
    if (_mm256_movemask_pd(divides) != 0) break;
  }
  return first_divisor_or_last_portable(n, static_cast<std::int32_t>(i), last);
}

// The multiple test on 32 numbers at a time, in eight 32-bit lanes; the words
// of the next block are those of this one plus 32 * inverse. A first number
// that is a multiple (every one is, for m = 1 or -1), a short range, a block
// with a multiple and the last 1 to 32 numbers are left to the scalar test.
[[gnu::target("avx2")]] std::int32_t first_multiple_or_last_avx2(std::int32_t m, std::int32_t first,
                                                                 std::int32_t last) {
  constexpr int lanes = 8, vectors = 4, block = lanes * vectors;
  const MultipleTest test(m);
  if (test.passes(test.word(first)) || std::int64_t{last} - first <= block) return scan_for_multiple(test, first, last);
  const __m256i advance = _mm256_set1_epi32(static_cast<int>(block * test.inverse));
  const __m256i limit = _mm256_set1_epi32(static_cast<int>(test.limit));
  const __m128i right = _mm_cvtsi32_si128(test.shift);
  const __m128i left = _mm_cvtsi32_si128(32 - test.shift);  // a count of 32 shifts everything out
  // Lane j of vector k holds the word of first + 8 * k + j.
  const __m256i first_word = _mm256_set1_epi32(static_cast<int>(test.word(first)));
  const __m256i inverse = _mm256_set1_epi32(static_cast<int>(test.inverse));
  __m256i words[vectors];
  for (int k = 0; k < vectors; ++k) {
    const __m256i lane =
        _mm256_setr_epi32(8 * k, 8 * k + 1, 8 * k + 2, 8 * k + 3, 8 * k + 4, 8 * k + 5, 8 * k + 6, 8 * k + 7);
    words[k] = _mm256_add_epi32(first_word, _mm256_mullo_epi32(lane, inverse));
  }
  std::int64_t x = first;
  for (; last - x >= block; x += block) {
    __m256i passes = _mm256_setzero_si256();
    for (__m256i& word : words) {
      const __m256i rotated = _mm256_or_si256(_mm256_srl_epi32(word, right), _mm256_sll_epi32(word, left));
      passes = _mm256_or_si256(passes, _mm256_cmpeq_epi32(_mm256_min_epu32(rotated, limit), rotated));
      word = _mm256_add_epi32(word, advance);
    }
    if (_mm256_testz_si256(passes, passes) == 0) break;
  }
  return scan_for_multiple(test, static_cast<std::int32_t>(x), last);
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
