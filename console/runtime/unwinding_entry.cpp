#include "console/errors/faults.hpp"
#include "console/errors/raise.hpp"
#include "console/errors/unwinding_raise.hpp"
#include "console/platform/process.hpp"
#include "console/runtime/exit_sequence.hpp"
#include "console/runtime/start_up_wrapper.hpp"

// The start-up wrapper of a program whose raises unwind: a hardware fault or
// a raised exception object unwinds to here, and is reported on the way out.
int main() {
  console::platform::mark_console_program();
  console::start_unwinding_raise();  // first, for a fault that strikes before the catch below
  console::install_fault_handling();
  try {
    console::run_program();
  } catch (const console::Unwinding&) {
    console::report_active_exception();
  }
  console::end_program();
}
