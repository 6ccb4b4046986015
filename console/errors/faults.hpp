// Hardware faults: their classification into run-time error codes, the
// unwind walk, the thread's active exception and the hardware-fault report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/errors/exceptions.hpp"
#include "console/platform/platform.hpp"

namespace console {

inline constexpr std::size_t max_recorded_callers = 16;

// A hardware fault or a raised exception object, on its way to the start-up
// wrapper.
struct ActiveException {
  const ExceptionObject* object = nullptr;  // none: a fault in a program without the exception conversion
  std::uintptr_t address = 0;               // the faulting instruction, or the error address
  bool faulted = false;                     // `address` is the faulting instruction
  std::int32_t code = 0;                    // the fault's run-time error code
  std::size_t caller_count = 0;
  std::uintptr_t callers[max_recorded_callers] = {};
};

// Thrown to carry the thread's active exception to the start-up wrapper; the
// routines on the way run their clean-up actions.
struct Unwinding {};

// The signed code of a fault; a negative one asks for the floating-point
// start-up setting to be loaded first, and its absolute value is the
// run-time error code.
std::int32_t classify_fault(const platform::Fault& fault);
// The code of an unnamed floating-point fault, from the SSE status flags.
std::int32_t classify_sse_status(std::uint32_t sse_status);

// Installs the fault handler for the rest of the run; no exception is active.
void install_fault_handling();

// The fault handler: classifies the fault, records its callers and raises it.
[[noreturn]] void handle_fault(const platform::Fault& fault);

// The unwind walk: records the caller addresses of the frame that executes
// `from` (0: of the caller), beyond `starting_frame` (0: any non-null frame).
void record_callers(ActiveException& exception, std::uintptr_t from, std::uintptr_t starting_frame);

// The thread's active exception, cleared, to be filled and raised. When one
// is already being handled, carried or reported, ends the process at once.
ActiveException& begin_active_exception();
// Unwinds to the start-up wrapper with the active exception.
[[noreturn]] void raise_active_exception();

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
