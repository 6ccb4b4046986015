// The floating-point setting of a 64-bit ARM processor: its control register
// FPCR and its status register FPSR.
#include "console/platform/floating_point.hpp"

#include <cstdint>

namespace console::platform {

FloatingPointSetting floating_point_setting() {
  std::uint64_t control = 0, status = 0;
  asm volatile("mrs %0, fpcr\n\tmrs %1, fpsr" : "=r"(control), "=r"(status));
  return {control, status};
}

void load_floating_point_setting(FloatingPointSetting setting) {
  asm volatile("msr fpcr, %0\n\tmsr fpsr, %1" : : "r"(setting.control), "r"(setting.status));
}

// FPCR: the trap enables of invalid operation, division by zero and overflow
// (a core without trapped exceptions keeps them 0), rounding to nearest, no
// flushing to zero, NaNs propagated. FPSR: flags clear.
void load_start_up_floating_point_setting() { load_floating_point_setting({0x700, 0}); }

}  // namespace console::platform
