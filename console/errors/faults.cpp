#include "console/errors/faults.hpp"

#include <cstdlib>
#include <exception>

#include "console/errors/backtrace.hpp"
#include "console/errors/runtime.hpp"
#include "console/io/text_stream.hpp"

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

// SSE status flags in the order they are tested; the first one set decides.
struct FlagCode {
  std::uint32_t flag;
  std::int32_t code;
};

constexpr FlagCode sse_flag_codes[] = {
    {0x01, -207},  // invalid operation
    {0x02, -206},  // denormal
    {0x04, -208},  // division by zero
    {0x08, -205},  // overflow
    {0x10, -206},  // underflow
    {0x20, -207},  // inexact
};
constexpr std::int32_t no_sse_flag = -255;
constexpr std::int32_t exception_exit_status = 217;

thread_local ActiveException active;
thread_local bool handling = false;  // between begin_active_exception and the raise
thread_local bool raised = false;
thread_local bool reporting = false;
FaultConversion fault_conversion = nullptr;
ExceptionReport exception_report = nullptr;
std::terminate_handler previous_terminate = nullptr;

std::int32_t exit_status_of(const ActiveException& exception) {
  return exception.object != nullptr || fault_conversion != nullptr ? exception_exit_status : exception.code;
}

struct Recording {
  ActiveException& exception;
  std::uintptr_t starting_frame;
};

bool record_caller(void* data, const platform::StackFrame& frame) {
  Recording& recording = *static_cast<Recording*>(data);
  ActiveException& exception = recording.exception;
  if (frame.address == 0) return false;
  const bool beyond = recording.starting_frame != 0 ? frame.frame > recording.starting_frame : frame.frame != 0;
  if (exception.caller_count > 0 || beyond) exception.callers[exception.caller_count++] = frame.address;
  return exception.caller_count < max_recorded_callers;
}

// An exception that no catch takes (outside the start-up wrapper, or through
// a frame whose clean-up table does not cover the fault) is still reported.
void on_terminate() {
  if (raised) report_active_exception();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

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

void install_fault_handling() {
  handling = false;
  raised = false;
  reporting = false;
  platform::install_fault_handler(handle_fault);
  if (std::get_terminate() != on_terminate) previous_terminate = std::set_terminate(on_terminate);
}

void handle_fault(const platform::Fault& fault) {
  ActiveException& exception = begin_active_exception();
  const std::int32_t signed_code = classify_fault(fault);
  if (signed_code < 0) load_floating_point_setting();
  exception.code = signed_code < 0 ? -signed_code : signed_code;
  if (fault_conversion != nullptr) exception.object = fault_conversion(exception.code, fault.os_code);
  exception.address = fault.instruction;
  exception.faulted = true;
  record_callers(exception, fault.instruction, 0);
  raise_active_exception();
}

void record_callers(ActiveException& exception, std::uintptr_t from, std::uintptr_t starting_frame) {
  exception.caller_count = 0;
  Recording recording{exception, starting_frame};
  platform::walk_stack(from, record_caller, &recording);
}

ActiveException& begin_active_exception() {
  if (handling || raised) platform::exit_process(exit_status_of(active));
  handling = true;
  active = {};
  return active;
}

void raise_active_exception() {
  handling = false;
  raised = true;
  throw Unwinding{};
}

void report_active_exception() {
  if (reporting) platform::exit_process(exit_status_of(active));
  reporting = true;
  if (active.object == nullptr) {
    write_hardware_fault_report(active);
    halt(active.code);
  }
  if (exception_report != nullptr) exception_report(active);
  halt(exception_exit_status);
}

void write_hardware_fault_report(const ActiveException& fault) {
  TextStream& stream = runtime_output();
  write_text(0, stream, "Runtime error ");
  write_integer(0, stream, fault.code);
  write_text(0, stream, " at $");
  ShortText address;
  append_hex(address, fault.address);
  write_report_line(stream, address);
  write_report_line(stream, backtrace_line(fault.address, CodeAddress::faulting_instruction));
  for (std::size_t at = 0; at < fault.caller_count; ++at) write_report_line(stream, backtrace_line(fault.callers[at]));
  end_write_line(stream);
}

void install_fault_conversion(FaultConversion conversion) { fault_conversion = conversion; }
void install_exception_report(ExceptionReport report) { exception_report = report; }

}  // namespace console
