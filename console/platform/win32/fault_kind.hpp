// Windows exception codes to fault kinds.
#pragma once

#include <cstdint>

#include "console/platform/faults.hpp"

namespace console::platform::win32 {

FaultKind fault_kind(std::uint32_t exception_code);

}  // namespace console::platform::win32
