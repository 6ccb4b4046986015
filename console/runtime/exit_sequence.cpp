#include "console/runtime/exit_sequence.hpp"

#include "console/errors/runtime_error.hpp"
#include "console/io/text_stream.hpp"
#include "console/line_info/program_line_info.hpp"
#include "console/platform/process.hpp"

namespace console {

namespace {

// The run-time components let go of what they hold, in reverse order of
// their start-up; none of them writes anything. Only the line information
// holds something: the executable file that its first lookup opened.
void close_down() { close_program_line_info(); }

}  // namespace

void run_exit_sequence(std::int32_t status) {
  write_exit_report();
  flush_standard_streams();
  close_down();
  platform::exit_process(status);
}

void end_program() { run_exit_sequence(0); }

}  // namespace console
