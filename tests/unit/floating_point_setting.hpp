// The floating-point setting the test process started with, and its loading
// after a test that ran under the programs' setting. The C library's
// environment functions would not do: mingw-w64 leaves the SSE unit's setting
// as it finds it.
#pragma once

#include <cstdint>

namespace console::testing {

struct FloatingPointSetting {
  std::uint16_t x87_control;
  std::uint32_t sse_control;
};

// Taken before any test runs.
inline const FloatingPointSetting process_floating_point = [] {
  FloatingPointSetting setting{};
  asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(setting.x87_control), "=m"(setting.sse_control));
  return setting;
}();

inline void restore_process_floating_point() {
  asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1"
               :
               : "m"(process_floating_point.x87_control), "m"(process_floating_point.sse_control));
}

}  // namespace console::testing
