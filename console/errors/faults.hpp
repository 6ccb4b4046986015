// Hardware faults: the fault handler, which raises a fault as the active
// exception, and the start-up wrapper's report of the active exception.
#pragma once

#include <cstdint>

#include "console/errors/active_exception.hpp"
#include "console/errors/exception_object.hpp"
#include "console/platform/faults.hpp"

namespace console {

// Installs the fault handler for the rest of the run; no exception is active.
void install_fault_handling();

// The fault handler: classifies the fault, records its callers and raises it.
[[noreturn]] void handle_fault(const platform::Fault& fault);

// Checks on a statement's own line for the faults that the processor may not
// trap: after a floating-point statement, the faults the floating-point
// start-up setting unmasks; before an integer division, a zero divisor,
// which is returned. Each fault ends the run as the trap would have, at the
// call's own line. Where the processor traps them, they find nothing.
void check_floating_point();
std::int32_t checked_divisor(std::int32_t divisor);

// The start-up wrapper's side: reports the active exception and halts, with
// the fault's code or, for an exception object, 217.
[[noreturn]] void report_active_exception();

// On the run-time output stream.
void write_hardware_fault_report(const ActiveException& fault);

// Hooks of the exception conversion.
using FaultConversion = const ExceptionObject* (*)(std::int32_t code, std::uint32_t os_code);
using ExceptionReport = void (*)(const ActiveException& exception);
void install_fault_conversion(FaultConversion conversion);
void install_exception_report(ExceptionReport report);

}  // namespace console
