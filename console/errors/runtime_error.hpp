// Run-time errors: the pending-error check, the run-time errors it raises,
// their record with its exit report, and halt.
#pragma once

#include <cstdint>

namespace console {

// Returns only if no error code is pending; otherwise raises a run-time error
// at the return point in its caller, with its caller's frame.
void check();

// Sets the range-check code when a value lies outside the range its
// variable allows; the check after it raises the run-time error.
void check_range(bool in_range);

[[noreturn]] void raise_runtime_error(std::int32_t code, std::uintptr_t address, std::uintptr_t frame);

// Routes run-time errors elsewhere (the exception conversion); null restores
// the exit report.
using RuntimeErrorHandler = void (*)(std::int32_t code, std::uintptr_t address, std::uintptr_t frame);
void install_runtime_error_handler(RuntimeErrorHandler handler);

// The exit sequence, which ends the process with `status` and never returns.
// It lies in the layer above, whose start-up hands it over.
using ExitSequence = void (*)(std::int32_t status);

// Start-up: no run-time error recorded, and `exit_sequence` the one that
// halt runs. Until then halt ends the process at once.
void start_runtime_errors(ExitSequence exit_sequence);

[[noreturn]] void halt(std::int32_t status);

// The exit sequence's first step: the exit report on the run-time error
// stream, when a check's run-time error is recorded.
void write_exit_report();

}  // namespace console
