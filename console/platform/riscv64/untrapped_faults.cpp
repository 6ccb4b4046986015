// A 64-bit RISC-V processor traps no floating-point exception, and an
// integer division by zero gives -1 (a remainder the dividend) without a
// trap: the checks on the statement's line find them. The checking call is
// a jal or the jalr of an auipc pair, 4 bytes before its return address.
#include "console/platform/faults.hpp"
#include "console/platform/riscv64/status_flags.hpp"

namespace console::platform {

namespace {

constexpr std::uintptr_t call_length = 4;

}  // namespace

void raise_untrapped_floating_point_fault(std::uintptr_t return_address) {
  std::uint64_t status = 0;
  asm volatile("frflags %0" : "=r"(status));
  if ((status & riscv64::unmasked_status_flags) == 0) return;
  raise_checked_fault(FaultKind::float_unnamed, riscv64::floating_point_flags(static_cast<std::uint32_t>(status)),
                      return_address - call_length, return_address);
}

void raise_untrapped_division_by_zero(std::int64_t divisor, std::uintptr_t return_address) {
  if (divisor == 0)
    raise_checked_fault(FaultKind::integer_divide_by_zero, 0, return_address - call_length, return_address);
}

}  // namespace console::platform
