// Start-up, the pending-error check, run-time errors, halt and the exit
// sequence with its exit report.
#pragma once

#include <cstdint>

namespace console {

// What a program hands to the start-up: its main routine, and the run-time
// components it starts beyond the common ones (run after them, in order).
struct Program {
  void (*main)();
  void (*start_components)() = nullptr;
};

// Starts the run-time components common to every program: the floating-point
// start-up setting, the standard streams, the pending error code, the
// back-trace lines with line information.
void start_runtime();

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

[[noreturn]] void halt(std::int32_t status);
[[noreturn]] void end_program();

// Loads the floating-point start-up setting: invalid operation, division by
// zero and overflow trap.
void load_floating_point_setting();

}  // namespace console
