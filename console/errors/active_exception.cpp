#include "console/errors/active_exception.hpp"

#include <cxxabi.h>

#include <exception>
#include <new>
#include <typeinfo>
#include <utility>

#include "console/platform/process.hpp"
#include "console/platform/stack.hpp"

namespace console {

namespace {

thread_local ActiveException active;
thread_local bool handling = false;  // between begin_active_exception and the raise
thread_local bool raised = false;
thread_local bool reporting = false;
// The thrown carrier of the next raise, made beforehand: a raise from a fault
// handler takes no memory.
thread_local void* spare_carrier = nullptr;

void* make_carrier() { return new (abi::__cxa_allocate_exception(sizeof(Unwinding))) Unwinding{}; }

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
  handling = false;
  raised = false;
  reporting = false;
  if (spare_carrier == nullptr) spare_carrier = make_carrier();
  // The C++ run-time's record of the thread's exceptions, which it makes at
  // its first use (on the heap, where thread-local storage is emulated).
  [[maybe_unused]] const volatile int carried = std::uncaught_exceptions();
}

ActiveException& begin_active_exception(std::int32_t exit_status) {
  if (handling || raised) platform::exit_process(active.exit_status);
  handling = true;
  active = {};
  active.exit_status = exit_status;
  return active;
}

void raise_active_exception() {
  handling = false;
  raised = true;
  void* carrier = spare_carrier != nullptr ? std::exchange(spare_carrier, nullptr) : make_carrier();
  abi::__cxa_throw(carrier, const_cast<std::type_info*>(&typeid(Unwinding)), nullptr);
}

bool active_exception_raised() { return raised; }
const ActiveException& active_exception() { return active; }

void begin_report() {
  if (reporting) platform::exit_process(active.exit_status);
  reporting = true;
}

void record_callers(ActiveException& exception, std::uintptr_t from, std::uintptr_t starting_frame) {
  exception.caller_count = 0;
  Recording recording{exception, starting_frame};
  platform::walk_stack(from, record_caller, &recording);
}

}  // namespace console
