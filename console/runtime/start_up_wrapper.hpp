// The start-up wrapper's work, shared by the two process entries:
// direct_entry.cpp, whose raises go straight to their report, and
// unwinding_entry.cpp, whose raises unwind to its catch. Always inline, so
// that each entry calls the program's main routine from its own frame.
#pragma once

#include "console/platform/stack.hpp"
#include "console/runtime/entry.hpp"
#include "console/runtime/startup.hpp"

namespace console {

// The run-time components, then the program's main routine with a null
// caller frame.
[[gnu::always_inline]] inline void run_program() {
  start_runtime();
  if (program.start_components != nullptr) program.start_components();
  platform::console_call_with_null_frame(program.main);
}

}  // namespace console
