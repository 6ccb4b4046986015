/*
 * Maps a fault to a signed run-time error code, by its kind or, for an unnamed floating-point
 * fault, by the SSE status flags. The sign tells handle_fault whether to reload the floating-point
 * setting, and the absolute value is the code reported.
 */
#include "console/errors/fault_codes.hpp"

namespace console {

namespace {

using platform::FaultKind;

struct FaultCode {
  FaultKind kind;
  std::int32_t code;
};

constexpr FaultCode fault_codes[] = {
    {FaultKind::integer_divide_by_zero, 200},
    {FaultKind::array_bounds_exceeded, 201},
    {FaultKind::stack_overflow, 202},
    {FaultKind::float_overflow, -205},
    {FaultKind::float_denormal_operand, -206},
    {FaultKind::float_underflow, -206},
    {FaultKind::float_inexact_result, -207},
    {FaultKind::float_invalid_operation, -207},
    {FaultKind::float_stack_check, -207},
    {FaultKind::float_divide_by_zero, -208},
    {FaultKind::bus_error, 214},
    {FaultKind::integer_overflow, 215},
    {FaultKind::access_violation, 216},
    {FaultKind::illegal_instruction, -216},
    {FaultKind::control_c_exit, 217},
    {FaultKind::privileged_instruction, 218},
};
// Has no row in the conversion table, so with the conversion installed such a fault becomes an
// "EExternalException".
constexpr std::int32_t other_fault = 255;

// SSE status flags in the order they are tested; the first one set decides.
struct FlagCode {
  std::uint32_t flag;
  std::int32_t code;
};

// Order matters when several flags are set: 0x28 holds overflow and inexact, and gives -205
// because 0x08 is tested before 0x20.
constexpr FlagCode sse_flag_codes[] = {
    {0x01, -207},  // invalid operation
    {0x02, -206},  // denormal
    {0x04, -208},  // division by zero
    {0x08, -205},  // overflow
    {0x10, -206},  // underflow
    {0x20, -207},  // inexact
};
constexpr std::int32_t no_sse_flag = -255;

}  // namespace

std::int32_t classify_sse_status(std::uint32_t sse_status) {
  for (const FlagCode& row : sse_flag_codes)
    if ((sse_status & row.flag) != 0) return row.code;
  return no_sse_flag;
}

std::int32_t classify_fault(const platform::Fault& fault) {
  if (fault.kind == FaultKind::float_unnamed) return classify_sse_status(fault.sse_status);
  for (const FaultCode& row : fault_codes)
    if (row.kind == fault.kind) return row.code;
  return other_fault;
}

}  // namespace console
