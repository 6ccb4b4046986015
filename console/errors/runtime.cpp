/*
 * Turns a pending error code into a run-time error and ends the program through a single exit
 * sequence. check takes the code and passes its caller's return address and frame to
 * raise_runtime_error, which offers them to an installed handler, then records them and halts. The
 * exit sequence reads that record and the stored status, so both are set before it runs.
 * start_runtime comes first, since it opens the streams the report is written to.
 */
#include "console/errors/runtime.hpp"

#include <iterator>

#include "console/errors/backtrace.hpp"
#include "console/io/text_stream.hpp"

namespace console {

namespace {

// The run-time error record: filled at most once, by a pending-error check.
struct RuntimeErrorRecord {
  std::uint16_t code = 0;
  std::uintptr_t address = 0;
  std::uintptr_t frame = 0;
};
RuntimeErrorRecord error_record;
std::int32_t exit_status = 0;
RuntimeErrorHandler error_handler = nullptr;

void (*close_down_actions[4])() = {};
int close_down_count = 0;

// One back-trace line per caller, following the saved frame references from
// the error frame outwards; `address` lies in the routine of `frame`.
[[gnu::noinline]] void write_frame_walk(TextStream& stream, std::uintptr_t frame, std::uintptr_t address) {
  const int limit = stream.flush != nullptr ? 9 : 257;  // a flush means a standard handle
  auto walker = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t top = platform::stack_top();
  for (int lines = 0;;) {
    // Callers' frames lie at higher addresses, so each must be above the last one and below the
    // stack's top. This ends the walk on a broken or circular chain.
    if (frame <= walker || frame >= top) return;
    walker = frame;
    const platform::CallerFrame caller = platform::caller_frame(frame, address);
    frame = caller.frame;
    address = caller.return_address;
    if (address == 0) return;
    write_report_line(stream, backtrace_line(address));
    if (frame == 0 || ++lines == limit) return;
  }
}

void write_exit_report() {
  TextStream& stream = runtime_error_output();
  write_text(0, stream, "Runtime error ");
  write_unsigned(0, stream, error_record.code);
  write_text(0, stream, " at $");
  ShortText address;
  append_hex(address, error_record.address);
  write_report_line(stream, address);
  write_report_line(stream, backtrace_line(error_record.address));
  write_frame_walk(stream, error_record.frame, error_record.address);
  end_write_line(stream);
}

[[noreturn]] void exit_sequence() {
  if (error_record.address != 0) write_exit_report();
  // Output leaves before the close-down actions, which run last registered first. The count drops
  // before each call, so an action that halts is not run again.
  flush_standard_streams();
  while (close_down_count > 0) close_down_actions[--close_down_count]();
  platform::exit_process(exit_status);
}

}  // namespace

void write_report_line(TextStream& stream, ConstantText text) {
  write_text(0, stream, text);
  end_write_line(stream);
}

void load_floating_point_setting() { platform::load_floating_point_setting({0x1332, 0x1900}); }

void start_runtime() {
  exit_status = 0;
  error_record = {};
  load_floating_point_setting();
  open_standard_streams();
  pending_error_code = 0;
  install_located_backtrace_lines();
}

[[gnu::noinline]] void check() {
  if (pending_error_code == 0) return;
  const std::uint16_t code = pending_error_code;
  // Cleared before the raise, because write items do nothing while a code is pending and the
  // report would stay empty.
  pending_error_code = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  // The word at this frame's address is the caller's saved frame, which matches the return
  // address; both need this routine kept out of line.
  const auto caller_frame = *static_cast<const std::uintptr_t*>(__builtin_frame_address(0));
  raise_runtime_error(code, address, caller_frame);
}

void check_range(bool in_range) {
  if (!in_range && pending_error_code == 0) pending_error_code = error_code::range_check;
}

void raise_runtime_error(std::int32_t code, std::uintptr_t address, std::uintptr_t frame) {
  // A handler that returns leaves the error to be recorded and reported here.
  if (error_handler != nullptr) error_handler(code, address, frame);
  error_record = {static_cast<std::uint16_t>(code), address, frame};
  halt(error_record.code);
}

void install_runtime_error_handler(RuntimeErrorHandler handler) { error_handler = handler; }

void halt(std::int32_t status) {
  exit_status = status;
  exit_sequence();
}

void end_program() { exit_sequence(); }

void at_close_down(void (*action)()) {
  // Room for four actions; a further one is ignored.
  if (close_down_count < static_cast<int>(std::size(close_down_actions)))
    close_down_actions[close_down_count++] = action;
}

}  // namespace console
