// Fault signals to fault kinds. The kernel's own reports (si_code > 0) name
// the fault; a signal sent by a process (si_code <= 0) is no hardware fault
// and classifies as "other", whatever the floating-point flags hold.
#include "console/platform/posix/fault_kind.hpp"

#include <signal.h>

#include <iterator>

namespace console::platform::posix {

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

// One-byte opcodes that need the kernel's privilege: hlt, cli, sti, in, out,
// ins, outs.
constexpr std::uint8_t privileged_opcodes[] = {0xF4, 0xFA, 0xFB, 0xE4, 0xE5, 0xE6, 0xE7, 0xEC,
                                               0xED, 0xEE, 0xEF, 0x6C, 0x6D, 0x6E, 0x6F};
// Second bytes after 0x0F: the system group (lgdt, lidt, lmsw, invlpg, ...),
// clts, sysret, invd, wbinvd, mov to or from control and debug registers,
// wrmsr, rdmsr, rdpmc, sysexit.
constexpr std::uint8_t privileged_extended_opcodes[] = {0x01, 0x06, 0x07, 0x08, 0x09, 0x20, 0x21,
                                                        0x22, 0x23, 0x30, 0x32, 0x33, 0x35};

bool is_prefix(std::uint8_t byte) {
  switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3: return true;
    default: return byte >= 0x40 && byte <= 0x4F;  // REX
  }
}

bool contains(const std::uint8_t* first, const std::uint8_t* last, std::uint8_t byte) {
  for (; first != last; ++first)
    if (*first == byte) return true;
  return false;
}

}  // namespace

bool is_privileged_instruction(const std::uint8_t* bytes) {
  constexpr int max_length = 15;  // bytes of one instruction
  int at = 0;
  while (at < max_length - 1 && is_prefix(bytes[at])) ++at;
  if (bytes[at] != 0x0F) return contains(std::begin(privileged_opcodes), std::end(privileged_opcodes), bytes[at]);
  return at + 1 < max_length &&
         contains(std::begin(privileged_extended_opcodes), std::end(privileged_extended_opcodes), bytes[at + 1]);
}

FaultKind fault_kind(const FaultSignal& fault) {
  if (fault.code <= 0) return FaultKind::other;
  for (const CodeRow& row : code_rows)
    if (row.signal == fault.signal && row.code == fault.code) return row.kind;
  if (fault.signal == SIGSEGV) {
    // A general-protection fault says no more: the instruction tells.
    if (fault.code == SI_KERNEL)
      return fault.instruction_bytes != nullptr && is_privileged_instruction(fault.instruction_bytes)
                 ? FaultKind::privileged_instruction
                 : FaultKind::access_violation;
    return is_stack_access(fault) ? FaultKind::stack_overflow : FaultKind::access_violation;
  }
  for (const SignalRow& row : signal_rows)
    if (row.signal == fault.signal) return row.kind;
  return FaultKind::other;
}

}  // namespace console::platform::posix
