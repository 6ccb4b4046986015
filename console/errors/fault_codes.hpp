// The classification of hardware faults into run-time error codes.
#pragma once

#include <cstdint>

#include "console/platform/faults.hpp"

namespace console {

// The signed code of a fault; a negative one asks for the floating-point
// start-up setting to be loaded first, and its absolute value is the
// run-time error code.
std::int32_t classify_fault(const platform::Fault& fault);
// The code of an unnamed floating-point fault, from its status flags.
std::int32_t classify_floating_point_flags(std::uint32_t flags);

}  // namespace console
