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
  float_unnamed,  // several, or not said which: the SSE status flags tell
  access_violation,
  bus_error,  // misaligned or unbacked data access
  illegal_instruction,
  privileged_instruction,
  control_c_exit,
  other,
};

struct Fault {
  FaultKind kind;
  std::uint32_t os_code;       // the OS's own number for the fault (on Linux the signal number)
  std::uintptr_t instruction;  // address of the faulting instruction
  std::uint32_t sse_status;    // the SSE control/status register at the fault
};

// Called on the faulting thread, on a stack of its own (so that a stack
// overflow is reported too); it may throw, and never returns.
using FaultHandler = void (*)(const Fault& fault);
void install_fault_handler(FaultHandler handler);

}  // namespace console::platform
