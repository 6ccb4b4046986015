// The floating-point setting of an x86-64 processor: its control register is
// the x87 control word, its status register the SSE control/status register.
#include "console/platform/floating_point.hpp"

#include <cstdint>

namespace console::platform {

FloatingPointSetting floating_point_setting() {
  std::uint16_t x87_control = 0;
  std::uint32_t sse_control = 0;
  asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(x87_control), "=m"(sse_control));
  return {x87_control, sse_control};
}

void load_floating_point_setting(FloatingPointSetting setting) {
  const auto x87_control = static_cast<std::uint16_t>(setting.control);
  const auto sse_control = static_cast<std::uint32_t>(setting.status);
  asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(x87_control), "m"(sse_control));
}

// x87: invalid operation, division by zero and overflow unmasked, 64-bit
// mantissa, rounding to nearest. SSE: the same three unmasked, no flushing
// to zero, no denormals read as zero, flags clear.
void load_start_up_floating_point_setting() { load_floating_point_setting({0x1332, 0x1900}); }

}  // namespace console::platform
