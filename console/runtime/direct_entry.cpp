#include "console/errors/faults.hpp"
#include "console/platform/process.hpp"
#include "console/runtime/exit_sequence.hpp"
#include "console/runtime/start_up_wrapper.hpp"

// The start-up wrapper of a program whose raises go straight to their
// report: the main routine returns, or the run ends inside it.
int main() {
  console::platform::mark_console_program();
  console::install_fault_handling();
  console::run_program();
  console::end_program();
}
