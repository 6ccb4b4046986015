// Most 64-bit ARM cores do not trap floating-point exceptions, and none traps
// an integer division by zero (it gives 0): the checks on the statement's
// line find them. The checking call is one instruction, 4 bytes before its
// return address.
#include "console/platform/aarch64/status_flags.hpp"
#include "console/platform/faults.hpp"

namespace console::platform {

namespace {

constexpr std::uintptr_t call_length = 4;

}  // namespace

void raise_untrapped_floating_point_fault(std::uintptr_t return_address) {
  std::uint64_t status = 0;
  asm volatile("mrs %0, fpsr" : "=r"(status));
  if ((status & aarch64::unmasked_status_flags) == 0) return;
  raise_checked_fault(FaultKind::float_unnamed, aarch64::floating_point_flags(static_cast<std::uint32_t>(status)),
                      return_address - call_length, return_address);
}

void raise_untrapped_division_by_zero(std::int64_t divisor, std::uintptr_t return_address) {
  if (divisor == 0)
    raise_checked_fault(FaultKind::integer_divide_by_zero, 0, return_address - call_length, return_address);
}

}  // namespace console::platform
