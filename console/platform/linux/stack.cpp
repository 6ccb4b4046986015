// The stack bound and the unwind walk on Linux. The walk goes through the
// unwinder of the C++ run-time, which steps through a signal frame into the
// frame the fault interrupted.
#include "console/platform/stack.hpp"

#include <unwind.h>

#include "console/platform/linux/checked_fault.hpp"

// The stack pointer at process entry, as the C library's start-up code
// records it: the arguments, the environment and the auxiliary vector lie
// above it, every frame of the main thread below.
extern "C" void* __libc_stack_end;

namespace console::platform {

// The end of the page that holds that stack pointer: still within the stack.
std::uintptr_t stack_top() {
  constexpr std::uintptr_t page = 4096;
  return (reinterpret_cast<std::uintptr_t>(__libc_stack_end) + page - 1) & ~(page - 1);
}

namespace {

struct Walk {
  std::uintptr_t from;
  int frames_to_skip;  // with no `from`: walk_stack and its caller
  bool started;
  FrameVisitor visit;
  void* visitor_data;  // handed to `visit` with each frame
};

_Unwind_Reason_Code step(_Unwind_Context* context, void* data) {
  Walk& walk = *static_cast<Walk*>(data);
  int before_instruction = 0;
  const std::uintptr_t address = _Unwind_GetIPInfo(context, &before_instruction);
  if (!walk.started) {
    // The interrupted frame follows the signal frame: its address is the
    // faulting instruction itself, not a return address. A fault raised by
    // a check was found by a call that the frame made.
    const bool faulted_here = linux_os::checked_fault_return_address != 0
                                  ? address == linux_os::checked_fault_return_address && before_instruction == 0
                                  : address == walk.from && before_instruction != 0;
    walk.started = walk.from != 0 ? faulted_here : --walk.frames_to_skip < 0;
    if (walk.from != 0 || !walk.started) return _URC_NO_REASON;
  }
  const StackFrame frame{address, static_cast<std::uintptr_t>(_Unwind_GetGR(context, frame_reference_register()))};
  return walk.visit(walk.visitor_data, frame) ? _URC_NO_REASON : _URC_END_OF_STACK;
}

}  // namespace

[[gnu::noinline]] void walk_stack(std::uintptr_t from, FrameVisitor visit, void* visitor_data) {
  Walk walk{from, 2, false, visit, visitor_data};
  _Unwind_Backtrace(step, &walk);
}

}  // namespace console::platform
