/*
 * Readies the shared run-time state before the program's main routine.
 */
#include "console/runtime/startup.hpp"

#include "console/errors/backtrace.hpp"
#include "console/errors/faults.hpp"
#include "console/errors/runtime_error.hpp"
#include "console/io/input.hpp"
#include "console/io/pending_error.hpp"
#include "console/runtime/exit_sequence.hpp"

namespace console {

void start_runtime() {
  // First, so that a halt during a later step already finds the exit sequence.
  start_runtime_errors(run_exit_sequence);
  load_floating_point_setting();
  open_standard_streams();
  pending_error_code = 0;
  replace_backtrace_line_producer(located_line);
}

}  // namespace console
