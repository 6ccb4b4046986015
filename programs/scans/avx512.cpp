// The scans on sixteen 32-bit lanes (AVX-512F). Compiled for AVX-512F, called
// only where the processor has it and the OS saves its registers.
#include <immintrin.h>

#include "programs/scans/divisors.hpp"
#include "programs/scans/lane_scans.hpp"

namespace scans::scan_paths {

namespace {

struct Avx512 {
  static constexpr int lanes = 16, vectors = 12, steps = 16;
  using V = lane_scans::Vectors<4 * lanes>;
  static bool any_not_positive(const V::Int& v) {
    return _mm512_cmplt_epi32_mask(__m512i(v), _mm512_set1_epi32(1)) != 0;
  }
  static bool any_negative(const V::Int& v) { return _mm512_cmplt_epi32_mask(__m512i(v), _mm512_setzero_si512()) != 0; }
  static bool any_set(const V::RealMask& m) { return _mm512_test_epi64_mask(__m512i(m), __m512i(m)) != 0; }
  static void keep(V::Int& v) {
    V::Int held = v;  // a copy of its own, so that the compiler keeps v in a register
    asm("" : "+v"(held));
    v = held;
  }
};

}  // namespace

std::int32_t first_divisor_or_last_avx512(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::divisor_scan<Avx512>(n, first, last));
}

std::int32_t first_multiple_or_last_avx512(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::multiple_scan<Avx512>(scan_steps::magnitude(m), first, last));
}

}  // namespace scans::scan_paths
