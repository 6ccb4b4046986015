// Fault signals to fault kinds. The kernel's own reports (si_code > 0) name
// the fault; a signal sent by a process (si_code <= 0) is no hardware fault
// and classifies as "other", whatever the floating-point flags hold.
#include "console/platform/linux/fault_kind.hpp"

#include <signal.h>
#include <unistd.h>

#include "console/platform/fault_instructions.hpp"

namespace console::platform::linux_os {

namespace {

struct CodeRow {
  int signal;
  int code;
  FaultKind kind;
};

constexpr CodeRow code_rows[] = {
    {SIGFPE, FPE_INTDIV, FaultKind::integer_divide_by_zero}, {SIGFPE, FPE_INTOVF, FaultKind::integer_overflow},
    {SIGFPE, FPE_FLTDIV, FaultKind::float_divide_by_zero},   {SIGFPE, FPE_FLTOVF, FaultKind::float_overflow},
    {SIGFPE, FPE_FLTUND, FaultKind::float_underflow},  // the kernel reports a denormal operand so too
    {SIGFPE, FPE_FLTRES, FaultKind::float_inexact_result},   {SIGFPE, FPE_FLTINV, FaultKind::float_invalid_operation},
    {SIGFPE, FPE_FLTSUB, FaultKind::array_bounds_exceeded},  {SIGSEGV, SEGV_BNDERR, FaultKind::array_bounds_exceeded},
    {SIGILL, ILL_PRVOPC, FaultKind::privileged_instruction}, {SIGILL, ILL_PRVREG, FaultKind::privileged_instruction},
};

// Any other code the kernel gives with the signal.
struct SignalRow {
  int signal;
  FaultKind kind;
};

constexpr SignalRow signal_rows[] = {
    {SIGFPE, FaultKind::float_unnamed},
    {SIGSEGV, FaultKind::access_violation},
    {SIGBUS, FaultKind::bus_error},
    {SIGILL, FaultKind::illegal_instruction},
};

// An access this far below the stack pointer, or anywhere above it up to the
// stack's top, is an access to the stack.
constexpr std::uintptr_t stack_slack = 64 * 1024;

bool is_stack_access(const FaultSignal& fault) {
  const std::uintptr_t lowest = fault.stack_pointer > stack_slack ? fault.stack_pointer - stack_slack : 0;
  return fault.data_address >= lowest && fault.data_address < fault.stack_top;
}

}  // namespace

FaultKind fault_kind(const FaultSignal& fault) {
  if (fault.code <= 0) return FaultKind::other;
  for (const CodeRow& row : code_rows)
    if (row.signal == fault.signal && row.code == fault.code) return row.kind;
  // Read only where the instruction was fetched: its address may be any.
  const std::uint8_t* instruction = fault.instruction_bytes;
  if (fault.signal == SIGSEGV) {
    // A general-protection fault says no more: the instruction tells.
    if (fault.code == SI_KERNEL)
      return instruction != nullptr && is_privileged_instruction(instruction) ? FaultKind::privileged_instruction
                                                                              : FaultKind::access_violation;
    return is_stack_access(fault) ? FaultKind::stack_overflow : FaultKind::access_violation;
  }
  // A processor that reports a privileged instruction as an undefined one.
  if (fault.signal == SIGILL && instruction != nullptr && is_privileged_instruction(instruction))
    return FaultKind::privileged_instruction;
  // A processor whose trap instruction raises a breakpoint.
  if (fault.signal == SIGTRAP)
    return fault.code == TRAP_BRKPT && instruction != nullptr && is_trap_instruction(instruction)
               ? FaultKind::illegal_instruction
               : FaultKind::other;
  for (const SignalRow& row : signal_rows)
    if (row.signal == fault.signal) return row.kind;
  return FaultKind::other;
}

bool sent_by_another_process(const siginfo_t& info) {
  const bool sent = info.si_code == SI_USER || info.si_code == SI_TKILL || info.si_code == SI_QUEUE;
  return sent && info.si_pid != getpid();
}

}  // namespace console::platform::linux_os
