// The Windows error number of an errno value, for the OSes whose requests
// fail with errno (Linux, WASI), so that the run-time's OS-error mapping
// applies unchanged.
#pragma once

#include <cstdint>

namespace console::platform::errno_mapping {

std::uint32_t windows_error(int error);

}  // namespace console::platform::errno_mapping
