// The floating-point setting the test process started with, and its loading
// after a test that ran under the programs' setting. The C library's
// environment functions would not do: mingw-w64 leaves the SSE unit's setting
// as it finds it.
#pragma once

#include "console/platform/floating_point.hpp"

namespace console::testing {

// Taken before any test runs.
inline const platform::FloatingPointSetting process_floating_point = platform::floating_point_setting();

inline void restore_process_floating_point() { platform::load_floating_point_setting(process_floating_point); }

}  // namespace console::testing
