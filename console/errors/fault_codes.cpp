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
constexpr std::int32_t other_fault = 255;

// Floating-point status flags in the order they are tested; the first one
// set decides.
struct FlagCode {
  std::uint32_t flag;
  std::int32_t code;
};

namespace flag = platform::floating_point_flag;
constexpr FlagCode flag_codes[] = {
    {flag::invalid_operation, -207}, {flag::denormal_operand, -206}, {flag::divide_by_zero, -208},
    {flag::overflow, -205},          {flag::underflow, -206},        {flag::inexact_result, -207},
};
constexpr std::int32_t no_flag = -255;

}  // namespace

std::int32_t classify_floating_point_flags(std::uint32_t flags) {
  for (const FlagCode& row : flag_codes)
    if ((flags & row.flag) != 0) return row.code;
  return no_flag;
}

std::int32_t classify_fault(const platform::Fault& fault) {
  if (fault.kind == FaultKind::float_unnamed) return classify_floating_point_flags(fault.floating_point_flags);
  for (const FaultCode& row : fault_codes)
    if (row.kind == fault.kind) return row.code;
  return other_fault;
}

}  // namespace console
