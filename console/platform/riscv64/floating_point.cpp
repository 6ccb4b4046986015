// The floating-point setting of a 64-bit RISC-V processor: the rounding mode
// (frm) and the accrued exception flags (fflags) of fcsr.
#include "console/platform/floating_point.hpp"

#include <cstdint>

namespace console::platform {

FloatingPointSetting floating_point_setting() {
  std::uint64_t control = 0, status = 0;
  asm volatile("frrm %0\n\tfrflags %1" : "=r"(control), "=r"(status));
  return {control, status};
}

void load_floating_point_setting(FloatingPointSetting setting) {
  asm volatile("fsrm %0\n\tfsflags %1" : : "r"(setting.control), "r"(setting.status));
}

// Rounding to nearest, flags clear. The processor has no trap enables: the
// unmasked faults are found in the flags (untrapped_faults.cpp).
void load_start_up_floating_point_setting() { load_floating_point_setting({0, 0}); }

}  // namespace console::platform
