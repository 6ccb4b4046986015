// The faults that a processor does not trap, found by the checks on the
// statement's line: the unmasked floating-point exceptions in the status
// flags, and an integer division by zero in its divisor.
#include "console/platform/faults.hpp"
#include "console/platform/processors/processor.hpp"

namespace console::platform {

void raise_untrapped_floating_point_fault(double, std::uintptr_t return_address) {
  const std::uint32_t status = processor::floating_point_status();
  if ((status & processor::unmasked_status_flags) == 0) return;
  raise_checked_fault(FaultKind::float_unnamed, processor::floating_point_flags(status),
                      return_address - processor::call_length, return_address);
}

void raise_untrapped_division_by_zero(std::int64_t divisor, std::uintptr_t return_address) {
  if (divisor == 0)
    raise_checked_fault(FaultKind::integer_divide_by_zero, 0, return_address - processor::call_length, return_address);
}

}  // namespace console::platform
