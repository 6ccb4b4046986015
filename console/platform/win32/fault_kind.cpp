/*
 * Turns a Windows exception code into a FaultKind by searching a constant table from the top. It
 * keeps no state and calls nothing, so it can run while a fault is being handled.
 */
#include "console/platform/win32/fault_kind.hpp"

#include <windows.h>

namespace console::platform::win32 {

namespace {

struct CodeRow {
  DWORD code;
  FaultKind kind;
};

// Kinds may repeat: both multiple-fault codes give float_unnamed, so a kind cannot be turned back
// into its code. The frame handler therefore stores the code beside the kind.
constexpr CodeRow code_rows[] = {
    {EXCEPTION_INT_DIVIDE_BY_ZERO, FaultKind::integer_divide_by_zero},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, FaultKind::array_bounds_exceeded},
    {EXCEPTION_STACK_OVERFLOW, FaultKind::stack_overflow},
    {EXCEPTION_FLT_OVERFLOW, FaultKind::float_overflow},
    {EXCEPTION_FLT_DENORMAL_OPERAND, FaultKind::float_denormal_operand},
    {EXCEPTION_FLT_UNDERFLOW, FaultKind::float_underflow},
    {EXCEPTION_FLT_INEXACT_RESULT, FaultKind::float_inexact_result},
    {EXCEPTION_FLT_INVALID_OPERATION, FaultKind::float_invalid_operation},
    {EXCEPTION_FLT_STACK_CHECK, FaultKind::float_stack_check},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, FaultKind::float_divide_by_zero},
    {EXCEPTION_INT_OVERFLOW, FaultKind::integer_overflow},
    {EXCEPTION_ACCESS_VIOLATION, FaultKind::access_violation},
    {EXCEPTION_ILLEGAL_INSTRUCTION, FaultKind::illegal_instruction},
    {STATUS_CONTROL_C_EXIT, FaultKind::control_c_exit},
    {EXCEPTION_PRIV_INSTRUCTION, FaultKind::privileged_instruction},
    {STATUS_FLOAT_MULTIPLE_FAULTS, FaultKind::float_unnamed},
    {STATUS_FLOAT_MULTIPLE_TRAPS, FaultKind::float_unnamed},
};

}  // namespace

FaultKind fault_kind(std::uint32_t exception_code) {
  for (const CodeRow& row : code_rows)
    if (row.code == exception_code) return row.kind;
  // An unlisted code, such as EXCEPTION_BREAKPOINT, still yields a usable kind, so callers need no
  // failure case.
  return FaultKind::other;
}

}  // namespace console::platform::win32
