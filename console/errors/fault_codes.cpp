/*
 * Maps a platform fault to its run-time error code and to whether the floating-point setting is
 * reloaded. classify_fault looks the kind up in one table, except for an unnamed floating-point
 * fault, which classify_floating_point_flags decides from the status flags. Both fall back to 255,
 * so every fault gets a code.
 */
#include "console/errors/fault_codes.hpp"

namespace console {

namespace {

using platform::FaultKind;

constexpr FaultCode plain(std::int32_t code) { return {code, false}; }
constexpr FaultCode reset_first(std::int32_t code) { return {code, true}; }

struct KindCode {
  FaultKind kind;
  FaultCode code;
};

// Kinds may share a code and still differ in the reset: access_violation and illegal_instruction
// both give 216, but only the second asks for it.
constexpr KindCode fault_codes[] = {
    {FaultKind::integer_divide_by_zero, plain(200)},
    {FaultKind::array_bounds_exceeded, plain(201)},
    {FaultKind::stack_overflow, plain(202)},
    {FaultKind::float_overflow, reset_first(205)},
    {FaultKind::float_denormal_operand, reset_first(206)},
    {FaultKind::float_underflow, reset_first(206)},
    {FaultKind::float_inexact_result, reset_first(207)},
    {FaultKind::float_invalid_operation, reset_first(207)},
    {FaultKind::float_stack_check, reset_first(207)},
    {FaultKind::float_divide_by_zero, reset_first(208)},
    {FaultKind::bus_error, plain(214)},
    {FaultKind::integer_overflow, plain(215)},
    {FaultKind::access_violation, plain(216)},
    {FaultKind::illegal_instruction, reset_first(216)},
    {FaultKind::control_c_exit, plain(217)},
    {FaultKind::privileged_instruction, plain(218)},
};
constexpr FaultCode other_fault = plain(255);

// Floating-point status flags in the order they are tested; the first one
// set decides.
struct FlagCode {
  std::uint32_t flag;
  FaultCode code;
};

namespace flag = platform::floating_point_flag;
// Several flags can be set at once, so the order matters: an overflow that is also inexact gives
// 205, because inexact_result is tested last.
constexpr FlagCode flag_codes[] = {
    {flag::invalid_operation, reset_first(207)}, {flag::denormal_operand, reset_first(206)},
    {flag::divide_by_zero, reset_first(208)},    {flag::overflow, reset_first(205)},
    {flag::underflow, reset_first(206)},         {flag::inexact_result, reset_first(207)},
};
// Unlike other_fault this asks for the reset, since the fault is known to be a floating-point one.
constexpr FaultCode no_flag = reset_first(255);

}  // namespace

FaultCode classify_floating_point_flags(std::uint32_t flags) {
  for (const FlagCode& row : flag_codes)
    if ((flags & row.flag) != 0) return row.code;
  return no_flag;
}

FaultCode classify_fault(const platform::Fault& fault) {
  // Handled before the table, which has no row for float_unnamed and would give 255 without a
  // reset.
  if (fault.kind == FaultKind::float_unnamed) return classify_floating_point_flags(fault.floating_point_flags);
  for (const KindCode& row : fault_codes)
    if (row.kind == fault.kind) return row.code;
  return other_fault;
}

}  // namespace console
