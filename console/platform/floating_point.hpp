// The floating-point setting of the calling thread.
#pragma once

#include <cstdint>

namespace console::platform {

// The thread's floating-point setting as the processor holds it, saved and
// loaded whole: its control and status registers.
struct FloatingPointSetting {
  std::uint64_t control;
  std::uint64_t status;
  friend bool operator==(const FloatingPointSetting&, const FloatingPointSetting&) = default;
};
FloatingPointSetting floating_point_setting();
// Clears the pending floating-point exceptions and loads `setting`.
void load_floating_point_setting(FloatingPointSetting setting);

// Loads the floating-point start-up setting: invalid operation, division by
// zero and overflow unmasked (they fault where the processor traps them),
// denormal operand, underflow and inexact result masked; rounding to
// nearest, full precision, no flushing to zero; the status flags clear.
void load_start_up_floating_point_setting();

}  // namespace console::platform
