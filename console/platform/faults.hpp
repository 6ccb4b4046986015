// Hardware faults, classified and handed to the run-time's handler.
#pragma once

#include <cstdint>

namespace console::platform {

// A hardware fault, in the kinds of the fault classification.
enum class FaultKind : std::uint8_t {
  integer_divide_by_zero,
  integer_overflow,
  array_bounds_exceeded,
  stack_overflow,
  float_divide_by_zero,
  float_overflow,
  float_underflow,
  float_denormal_operand,
  float_inexact_result,
  float_invalid_operation,
  float_stack_check,
  float_unnamed,  // several, or not said which: the floating-point status flags tell
  access_violation,
  bus_error,  // misaligned or unbacked data access
  illegal_instruction,
  privileged_instruction,
  control_c_exit,
  other,
};

// The floating-point status flags, whatever the processor's own layout.
namespace floating_point_flag {
inline constexpr std::uint32_t invalid_operation = 0x01;
inline constexpr std::uint32_t denormal_operand = 0x02;
inline constexpr std::uint32_t divide_by_zero = 0x04;
inline constexpr std::uint32_t overflow = 0x08;
inline constexpr std::uint32_t underflow = 0x10;
inline constexpr std::uint32_t inexact_result = 0x20;
}  // namespace floating_point_flag

// Where a neutral flag lies in a processor's own status register.
struct StatusBit {
  std::uint32_t status;
  std::uint32_t flag;
};

struct Fault {
  FaultKind kind;
  std::uint32_t os_code;               // the OS's own number for the fault (on Linux the signal number)
  std::uintptr_t instruction;          // address of the faulting instruction
  std::uint32_t floating_point_flags;  // the status flags at the fault (floating_point_flag bits)
  bool sent = false;                   // a fault signal another process sent: no fault of this one's
};

// Called on the faulting thread, on a stack of its own (so that a stack
// overflow is reported too); it may throw. It returns only for a sent fault
// that it leaves aside: the interrupted work then goes on.
using FaultHandler = void (*)(const Fault& fault);
void install_fault_handler(FaultHandler handler);

// The faults a processor may not trap, checked on the statement's own line
// instead: the floating-point faults that the start-up setting unmasks, left
// in the status flags by the statement just run (or, on a processor without
// them, seen in its result: an infinity overflowed, a NaN was an invalid
// operation), and an integer division by
// a zero divisor about to be made. Where the processor does not trap it, the
// fault is raised through the installed handler as if the call that checks,
// whose return address is `return_address`, had faulted; where it traps,
// they do nothing.
void raise_untrapped_floating_point_fault(double result, std::uintptr_t return_address);
void raise_untrapped_division_by_zero(std::int64_t divisor, std::uintptr_t return_address);

// For those checks: hands a fault found by the call whose return address is
// `return_address` (at `instruction`) to the installed handler, with the OS's
// own number for it; the unwind walk of the fault starts in the frame that
// made that call.
[[noreturn]] void raise_checked_fault(FaultKind kind, std::uint32_t floating_point_flags, std::uintptr_t instruction,
                                      std::uintptr_t return_address);

}  // namespace console::platform
