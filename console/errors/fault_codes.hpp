// The classification of hardware faults into run-time error codes.
#pragma once

#include <cstdint>

#include "console/platform/faults.hpp"

namespace console {

// What a fault ends the run with: its run-time error code, and whether the
// floating-point start-up setting is loaded again first (a floating-point
// fault leaves the unit's exception pending).
struct FaultCode {
  std::int32_t code;
  bool resets_floating_point;
  bool operator==(const FaultCode&) const = default;
};

FaultCode classify_fault(const platform::Fault& fault);
// The code of an unnamed floating-point fault, from its status flags.
FaultCode classify_floating_point_flags(std::uint32_t flags);

}  // namespace console
