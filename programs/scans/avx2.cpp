// The scans on eight 32-bit lanes (AVX2). Compiled for AVX2, called only
// where the processor has it.
#include <immintrin.h>

#include "programs/scans/divisors.hpp"
#include "programs/scans/lane_scans.hpp"

namespace scans::scan_paths {

namespace {

struct Avx2 {
  static constexpr int lanes = 8, vectors = 8, steps = 32;
  using V = lane_scans::Vectors<4 * lanes>;
  static bool any_not_positive(const V::Int& v) {
    return _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(1), __m256i(v))) != 0;
  }
  static bool any_negative(const V::Int& v) {
    const __m256 signs = _mm256_castsi256_ps(__m256i(v));
    return _mm256_testz_ps(signs, signs) == 0;
  }
  static bool any_set(const V::RealMask& m) { return _mm256_testz_si256(__m256i(m), __m256i(m)) == 0; }
  static void keep(V::Int& v) {
    V::Int held = v;  // a copy of its own, so that the compiler keeps v in a register
    asm("" : "+x"(held));
    v = held;
  }
};

}  // namespace

std::int32_t first_divisor_or_last_avx2(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::divisor_scan<Avx2>(n, first, last));
}

std::int32_t first_multiple_or_last_avx2(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::multiple_scan<Avx2>(scan_steps::magnitude(m), first, last));
}

}  // namespace scans::scan_paths
