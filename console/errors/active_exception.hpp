// The thread's active exception: a hardware fault or a raised exception
// object on its way to the start-up wrapper, with the callers recorded by the
// unwind walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/errors/exception_object.hpp"

namespace console {

inline constexpr std::size_t max_recorded_callers = 16;

// The exit status of a run whose exception object reaches the start-up
// wrapper.
inline constexpr std::int32_t exception_exit_status = 217;

struct ActiveException;
// How an active exception is reported once it reaches the start-up wrapper.
using ExceptionReport = void (*)(const ActiveException& exception);

struct ActiveException {
  const ExceptionObject* object = nullptr;  // none: a fault in a program without the exception conversion
  ExceptionReport report = nullptr;         // the hardware-fault report, or the unhandled-exception report
  std::uintptr_t address = 0;               // the faulting instruction, or the error address
  bool faulted = false;                     // `address` is the faulting instruction
  std::int32_t code = 0;                    // the fault's run-time error code
  std::int32_t exit_status = 0;             // the status its report ends the process with
  std::size_t caller_count = 0;
  std::uintptr_t callers[max_recorded_callers] = {};
};

// No exception is active, carried or reported.
void reset_active_exception();

// The thread's active exception, cleared but for its exit status, to be
// filled and raised. When one is already being filled, carried or reported,
// or a report is being written, ends the process at once with that one's
// exit status: nothing loops, and a run writes one report.
ActiveException& begin_active_exception(std::int32_t exit_status);
// Marks the filled active exception as raised: on its way to its report.
void mark_active_exception_raised();

// Whether an exception was raised, or a report is being written; and the
// exception.
bool active_exception_raised();
// Whether an exception is being filled, carried or reported, or the exit
// report written.
bool exception_in_progress();
const ActiveException& active_exception();

// Marks the active exception as being reported. When it already is, ends the
// process at once with its exit status.
void begin_report();
// Marks the exit report as being written, for a run that ends with
// `exit_status`: a fault from now on ends the process at once with it.
void begin_exit_report(std::int32_t exit_status);

// The unwind walk: records the caller addresses of the frame that executes
// `from` (0: of the caller), beyond `starting_frame` (0: any non-null frame).
void record_callers(ActiveException& exception, std::uintptr_t from, std::uintptr_t starting_frame);

}  // namespace console
