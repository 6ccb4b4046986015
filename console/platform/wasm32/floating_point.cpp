// The floating-point setting of WebAssembly: none to hold. Rounding is to
// nearest, no exception traps and no status flags are kept, so the faults
// that the start-up setting unmasks are told from the statements' results
// (untrapped_faults.cpp).
#include "console/platform/floating_point.hpp"

namespace console::platform {

FloatingPointSetting floating_point_setting() { return {0, 0}; }

void load_floating_point_setting(FloatingPointSetting) {}

void load_start_up_floating_point_setting() {}

}  // namespace console::platform
