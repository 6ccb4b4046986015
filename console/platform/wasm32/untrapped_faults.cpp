// WebAssembly traps an integer division by zero, but keeps no floating-point
// flags: the check after a floating-point statement judges its result. An
// infinity is an overflow (a division by zero gives one too, and is reported
// so), a NaN an invalid operation.
#include <cmath>

#include "console/platform/faults.hpp"
#include "console/platform/wasm32/frame_depth.hpp"

namespace console::platform {

using wasm32::call_length;

void raise_untrapped_floating_point_fault(double result, std::uintptr_t return_address) {
  if (std::isinf(result))
    raise_checked_fault(FaultKind::float_overflow, floating_point_flag::overflow, return_address - call_length,
                        return_address);
  if (std::isnan(result))
    raise_checked_fault(FaultKind::float_invalid_operation, floating_point_flag::invalid_operation,
                        return_address - call_length, return_address);
}

void raise_untrapped_division_by_zero(std::int64_t, std::uintptr_t) {}

}  // namespace console::platform
