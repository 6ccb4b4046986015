// The scans on four 32-bit lanes (WebAssembly SIMD128). An engine validates a
// module whole, so it cannot choose a path at run time: a module is built for
// engines that have SIMD128, as every current one does.
#include <wasm_simd128.h>

#include "programs/scans/divisors.hpp"
#include "programs/scans/lane_scans.hpp"

namespace scans::scan_paths {

namespace {

struct Simd128 {
  static constexpr int lanes = 4, vectors = 8, steps = 16;
  using V = lane_scans::Vectors<4 * lanes>;
  static bool any_not_positive(const V::Int& v) {
    return wasm_v128_any_true(wasm_i32x4_le(v128_t(v), wasm_i32x4_splat(0)));
  }
  static bool any_negative(const V::Int& v) { return wasm_i32x4_bitmask(v128_t(v)) != 0; }
  static bool any_set(const V::RealMask& m) { return wasm_v128_any_true(v128_t(m)); }
  static void keep(V::Int& v) {
    V::Int held = v;  // a copy of its own, so that the compiler keeps v in a local
    asm("" : "+r"(held));
    v = held;
  }
};

}  // namespace

std::int32_t first_divisor_or_last_simd128(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::divisor_scan<Simd128>(n, first, last));
}

std::int32_t first_multiple_or_last_simd128(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::multiple_scan<Simd128>(scan_steps::magnitude(m), first, last));
}

}  // namespace scans::scan_paths
