// The process entry and the start-up wrapper, linked into programs only; and
// the pending-error check that the programs make after every console
// operation. A program defines `console::program` with its main routine.
#pragma once

#include "console/errors/runtime_error.hpp"

namespace console {

// What a program hands to the process entry: its main routine, and the
// run-time components it starts beyond the common ones (run after them).
struct Program {
  void (*main)();
  void (*start_components)() = nullptr;
};

extern const Program program;

}  // namespace console
