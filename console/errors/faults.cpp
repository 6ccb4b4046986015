#include "console/errors/faults.hpp"

#include <cstdlib>
#include <exception>

#include "console/errors/fault_codes.hpp"
#include "console/errors/report.hpp"
#include "console/errors/runtime.hpp"

namespace console {

namespace {

FaultConversion fault_conversion = nullptr;
ExceptionReport exception_report = nullptr;
std::terminate_handler previous_terminate = nullptr;

// An exception that no catch takes (outside the start-up wrapper, or through
// a frame whose clean-up table does not cover the fault) is still reported.
void on_terminate() {
  if (active_exception_raised()) report_active_exception();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

void install_fault_handling() {
  reset_active_exception();
  // First, for a fault that strikes before the start-up wrapper's catch.
  if (std::get_terminate() != on_terminate) previous_terminate = std::set_terminate(on_terminate);
  platform::install_fault_handler(handle_fault);
}

void handle_fault(const platform::Fault& fault) {
  const FaultCode classified = classify_fault(fault);
  ActiveException& exception =
      begin_active_exception(fault_conversion != nullptr ? exception_exit_status : classified.code);
  if (classified.resets_floating_point) load_floating_point_setting();
  exception.code = classified.code;
  if (fault_conversion != nullptr) exception.object = fault_conversion(exception.code, fault.os_code);
  exception.address = fault.instruction;
  exception.faulted = true;
  record_callers(exception, fault.instruction, 0);
  raise_active_exception();
}

[[gnu::noinline]] void check_floating_point() {
  platform::raise_untrapped_floating_point_fault(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

[[gnu::noinline]] std::int32_t checked_divisor(std::int32_t divisor) {
  platform::raise_untrapped_division_by_zero(divisor, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
  return divisor;
}

void report_active_exception() {
  begin_report();
  const ActiveException& active = active_exception();
  if (active.object == nullptr) {
    write_hardware_fault_report(active);
    halt(active.code);
  }
  if (exception_report != nullptr) exception_report(active);
  halt(exception_exit_status);
}

void write_hardware_fault_report(const ActiveException& fault) {
  write_runtime_error_report(runtime_output(), fault.code,
                             {fault.address, CodeAddress::faulting_instruction, {fault.callers, fault.caller_count}});
}

void install_fault_conversion(FaultConversion conversion) { fault_conversion = conversion; }
void install_exception_report(ExceptionReport report) { exception_report = report; }

}  // namespace console
