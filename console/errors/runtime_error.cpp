#include "console/errors/runtime_error.hpp"

#include "console/errors/active_exception.hpp"
#include "console/errors/backtrace.hpp"
#include "console/errors/report.hpp"
#include "console/io/pending_error.hpp"
#include "console/io/text_stream.hpp"
#include "console/platform/memory.hpp"
#include "console/platform/process.hpp"
#include "console/platform/stack.hpp"

namespace console {

namespace {

// The run-time error record: filled at most once, by a pending-error check.
struct RuntimeErrorRecord {
  std::uint16_t code = 0;
  std::uintptr_t address = 0;
  std::uintptr_t frame = 0;
};
RuntimeErrorRecord error_record;
RuntimeErrorHandler error_handler = nullptr;
ExitSequence exit_sequence = platform::exit_process;

// The callers for the exit report's back-trace lines, following the saved
// frame references from the error frame outwards; `address` lies in the
// routine of `frame`. At most nine lines on a standard handle's stream.
constexpr std::size_t max_walked_callers = 257;
CONSOLE_SELDOM_TOUCHED std::uintptr_t walked_callers[max_walked_callers];

[[gnu::noinline]] std::size_t walk_frames(const TextStream& stream, std::uintptr_t frame, std::uintptr_t address) {
  const std::size_t limit = stream.flush != nullptr ? 9 : max_walked_callers;  // a flush means a standard handle
  auto walker = reinterpret_cast<std::uintptr_t>(CONSOLE_FRAME_ADDRESS());
  const std::uintptr_t top = platform::stack_top();
  for (std::size_t count = 0;;) {
    if (frame <= walker || frame >= top) return count;
    walker = frame;
    const platform::CallerFrame caller = platform::caller_frame(frame, address);
    frame = caller.frame;
    address = caller.return_address;
    if (address == 0) return count;
    walked_callers[count++] = address;
    if (frame == 0 || count == limit) return count;
  }
}

// The pending code's run-time error, for the check of frame `check_frame`
// that returns to `address`.
[[noreturn, gnu::noinline, gnu::cold]] void raise_pending_error(std::uintptr_t address, const void* check_frame) {
  const std::uint16_t code = pending_error_code;
  pending_error_code = 0;
  raise_runtime_error(code, address, platform::caller_of_this_frame(check_frame));
}

}  // namespace

void start_runtime_errors(ExitSequence sequence) {
  error_record = {};
  exit_sequence = sequence;
}

// Out of line, and kept apart from the raise, so that the check made after
// every console operation tests the code before it sets up a frame.
[[gnu::noinline]] void check() {
  if (pending_error_code == 0) [[likely]]
    return;
  raise_pending_error(CONSOLE_RETURN_ADDRESS(), CONSOLE_FRAME_ADDRESS());
}

void check_range(bool in_range) {
  if (!in_range && pending_error_code == 0) pending_error_code = error_code::range_check;
}

void raise_runtime_error(std::int32_t code, std::uintptr_t address, std::uintptr_t frame) {
  if (error_handler != nullptr) error_handler(code, address, frame);
  const RuntimeErrorRecord record{static_cast<std::uint16_t>(code), address, frame};
  // From here the run ends with the exit report, marked so before the error
  // is recorded: a fault on the way to it ends the run at once with the
  // code, a sent signal is left aside, and neither writes a report first.
  begin_exit_report(record.code);
  error_record = record;
  halt(error_record.code);
}

void install_runtime_error_handler(RuntimeErrorHandler handler) { error_handler = handler; }

void halt(std::int32_t status) {
  exit_sequence(status);
  __builtin_unreachable();
}

void write_exit_report() {
  if (error_record.address == 0) return;
  TextStream& stream = runtime_error_output();
  const std::size_t callers = walk_frames(stream, error_record.frame, error_record.address);
  write_runtime_error_report(stream, error_record.code,
                             {error_record.address, CodeAddress::return_address, {walked_callers, callers}});
}

}  // namespace console
