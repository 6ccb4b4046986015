// Hardware faults: the fault handler, which raises a fault as the active
// exception, and the hardware-fault report.
#pragma once

#include <cstdint>

#include "console/errors/active_exception.hpp"
#include "console/errors/exception_object.hpp"
#include "console/platform/faults.hpp"

namespace console {

// Installs the fault handler for the rest of the run; no exception is active.
void install_fault_handling();

// The fault handler: classifies the fault, records its callers and raises it.
// A fault signal that another process sent while an error is already on its
// way is left aside, and the handler returns: an exception being raised,
// carried or reported, the exit report, or a pending error code (which the
// check after the operation raises) ends the run, its report written whole.
void handle_fault(const platform::Fault& fault);

// Checks on a statement's own line for the faults that the processor may not
// trap: after a floating-point statement, given its result, the faults the
// floating-point start-up setting unmasks (a processor without status flags
// tells them from the result); before an integer division, a zero divisor,
// which is returned. Each fault ends the run as the trap would have, at the
// call's own line. Where the processor traps them, they find nothing.
void check_floating_point(double result);
std::int32_t checked_divisor(std::int32_t divisor);

// On the run-time output stream.
void write_hardware_fault_report(const ActiveException& fault);

// The exception conversion's side of a fault: the object of a classified
// fault, and the report of an exception object.
struct FaultConversion {
  const ExceptionObject* (*object)(std::int32_t code, std::uint32_t os_code) = nullptr;
  ExceptionReport report = nullptr;
};
// With none (the default), a fault is reported as a hardware fault.
void install_fault_conversion(const FaultConversion& conversion);

// Loads the floating-point start-up setting: invalid operation, division by
// zero and overflow trap. Start-up loads it, and the fault handler again
// after a floating-point fault.
void load_floating_point_setting();

}  // namespace console
