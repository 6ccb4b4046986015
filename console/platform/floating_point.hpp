// The floating-point setting of the calling thread.
#pragma once

#include <cstdint>

namespace console::platform {

// The x87 control word and the SSE control/status register of the calling
// thread.
struct FloatingPointSetting {
  std::uint16_t x87_control;
  std::uint32_t sse_control;
};
FloatingPointSetting floating_point_setting();
// Resets the x87 unit (clearing its pending exceptions) and loads `setting`.
void load_floating_point_setting(FloatingPointSetting setting);

}  // namespace console::platform
