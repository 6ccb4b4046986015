// The scans on four 32-bit lanes (NEON, present on every 64-bit ARM
// processor).
#include <arm_neon.h>

#include "programs/scans/divisors.hpp"
#include "programs/scans/lane_scans.hpp"

namespace scans::scan_paths {

namespace {

struct Neon {
  static constexpr int lanes = 4, vectors = 4, steps = 8;
  using V = lane_scans::Vectors<4 * lanes>;
  static bool any_not_positive(const V::Int& v) { return vminvq_s32(int32x4_t(v)) <= 0; }
  static bool any_negative(const V::Int& v) { return vminvq_s32(int32x4_t(v)) < 0; }
  static bool any_set(const V::RealMask& m) { return vmaxvq_u32(vreinterpretq_u32_s64(int64x2_t(m))) != 0; }
  static void keep(V::Int& v) {
    V::Int held = v;  // a copy of its own, so that the compiler keeps v in a register
    asm("" : "+w"(held));
    v = held;
  }
};

}  // namespace

std::int32_t first_divisor_or_last_neon(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::divisor_scan<Neon>(n, first, last));
}

std::int32_t first_multiple_or_last_neon(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::multiple_scan<Neon>(scan_steps::magnitude(m), first, last));
}

}  // namespace scans::scan_paths
