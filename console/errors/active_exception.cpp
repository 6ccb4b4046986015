#include "console/errors/active_exception.hpp"

#include "console/platform/process.hpp"
#include "console/platform/stack.hpp"

namespace console {

namespace {

// Where the thread stands with its exception: each state follows the one
// before it, and a run passes through them once.
enum class State : std::uint8_t {
  none,       // the program runs
  filling,    // a fault or a raise fills the active exception
  carried,    // raised, on its way to the start-up wrapper
  reporting,  // its report, or the exit report, is being written
};

thread_local ActiveException active;
thread_local State state = State::none;

struct Recording {
  ActiveException& exception;
  std::uintptr_t starting_frame;
};

bool record_caller(void* data, const platform::StackFrame& frame) {
  Recording& recording = *static_cast<Recording*>(data);
  ActiveException& exception = recording.exception;
  if (frame.address == 0) return false;
  const bool beyond = recording.starting_frame != 0 ? frame.frame > recording.starting_frame : frame.frame != 0;
  if (exception.caller_count > 0 || beyond) exception.callers[exception.caller_count++] = frame.address;
  return exception.caller_count < max_recorded_callers;
}

}  // namespace

void reset_active_exception() {
  active = {};
  state = State::none;
}

ActiveException& begin_active_exception(std::int32_t exit_status) {
  if (state != State::none) platform::exit_process(active.exit_status);
  state = State::filling;
  active = {};
  active.exit_status = exit_status;
  return active;
}

void mark_active_exception_raised() { state = State::carried; }

bool active_exception_raised() { return state == State::carried || state == State::reporting; }
bool exception_in_progress() { return state != State::none; }
const ActiveException& active_exception() { return active; }

void begin_report() {
  if (state == State::reporting) platform::exit_process(active.exit_status);
  state = State::reporting;
}

void begin_exit_report(std::int32_t exit_status) {
  active = {};
  active.exit_status = exit_status;
  state = State::reporting;
}

void record_callers(ActiveException& exception, std::uintptr_t from, std::uintptr_t starting_frame) {
  exception.caller_count = 0;
  Recording recording{exception, starting_frame};
  platform::walk_stack(from, record_caller, &recording);
}

}  // namespace console
