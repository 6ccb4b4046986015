#include "console/runtime/entry.hpp"

#include "console/errors/faults.hpp"
#include "console/platform/process.hpp"
#include "console/platform/stack.hpp"
#include "console/runtime/exit_sequence.hpp"
#include "console/runtime/report_dispatch.hpp"
#include "console/runtime/startup.hpp"

// The start-up wrapper: a hardware fault or a raised exception object
// unwinds to here, and is reported on the way out.
int main() {
  console::platform::mark_console_program();
  console::install_report_dispatch();  // first, for a fault that strikes before the catch below
  console::install_fault_handling();
  try {
    console::start_runtime();
    if (console::program.start_components != nullptr) console::program.start_components();
    console::platform::console_call_with_null_frame(console::program.main);
  } catch (const console::Unwinding&) {
    console::report_active_exception();
  }
  console::end_program();
}
