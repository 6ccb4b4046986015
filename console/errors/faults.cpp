/*
 * Turns a hardware fault into the thread's active exception and raises it. The handler classifies
 * the fault, claims the active exception, fills it and records the callers; an installed
 * FaultConversion decides whether it carries an object or only its code. The two check functions
 * hand a value and their caller's address to the platform layer.
 */
#include "console/errors/faults.hpp"

#include "console/errors/fault_codes.hpp"
#include "console/errors/raise.hpp"
#include "console/errors/report.hpp"
#include "console/io/pending_error.hpp"
#include "console/io/text_stream.hpp"
#include "console/platform/floating_point.hpp"
#include "console/platform/stack.hpp"

namespace console {

namespace {

FaultConversion fault_conversion;

}  // namespace

void install_fault_handling() {
  // Reset first, so that a fault arriving once the handler is in place finds no exception in
  // progress.
  reset_active_exception();
  platform::install_fault_handler(handle_fault);
}

void handle_fault(const platform::Fault& fault) {
  // Only sent signals are dropped. A fault of the thread's own during another exception goes on to
  // begin_active_exception, which ends the process.
  if (fault.sent && (exception_in_progress() || pending_error_code != 0)) return;
  const FaultCode classified = classify_fault(fault);
  const bool converted = fault_conversion.object != nullptr;
  // An integer division by zero exits with 200 when unconverted and with 217 when converted.
  ActiveException& exception = begin_active_exception(converted ? exception_exit_status : classified.code);
  if (classified.resets_floating_point) load_floating_point_setting();
  exception.code = classified.code;
  if (converted) {
    exception.object = fault_conversion.object(exception.code, fault.os_code);
    exception.report = fault_conversion.report;
  } else {
    exception.report = write_hardware_fault_report;
  }
  exception.address = fault.instruction;
  exception.faulted = true;
  record_callers(exception, fault.instruction, 0);
  raise_active_exception();
}

// Kept out of line so that the return address lies in the checked statement.
[[gnu::noinline]] void check_floating_point(double result) {
  platform::raise_untrapped_floating_point_fault(result, CONSOLE_RETURN_ADDRESS());
}

[[gnu::noinline]] std::int32_t checked_divisor(std::int32_t divisor) {
  platform::raise_untrapped_division_by_zero(divisor, CONSOLE_RETURN_ADDRESS());
  return divisor;
}

void write_hardware_fault_report(const ActiveException& fault) {
  write_runtime_error_report(runtime_output(), fault.code,
                             {fault.address, CodeAddress::faulting_instruction, {fault.callers, fault.caller_count}});
}

void install_fault_conversion(const FaultConversion& conversion) { fault_conversion = conversion; }

void load_floating_point_setting() { platform::load_start_up_floating_point_setting(); }

}  // namespace console
