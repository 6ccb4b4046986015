// The thread's stack, the frame walk and the unwind walk on 64-bit Windows.
// Frames are not chained through their saved frame pointers here (the frame
// pointer sits below the saved registers), so a step out of a frame goes
// through the routine's unwind information.
#include "console/platform/stack.hpp"

#include <windows.h>

#include "console/platform/win32/fault_context.hpp"

namespace console::platform {

namespace {

constexpr unsigned frame_register_rbp = 5;

// The frame register that the routine's unwind information names, if any.
unsigned frame_register(const RUNTIME_FUNCTION& function, DWORD64 image_base) {
  const auto* unwind_info = reinterpret_cast<const BYTE*>(image_base + function.UnwindData);
  return unwind_info[3] & 0x0F;
}

// One frame outwards; false when no caller can be found.
bool unwind_frame(CONTEXT& context) {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  if (context.Rsp < low || context.Rsp >= high) return false;
  DWORD64 image_base = 0;
  RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
  if (function == nullptr) {
    // A leaf: its return address is the word at the top of its stack.
    context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
    context.Rsp += sizeof context.Rip;
  } else {
    void* handler_data = nullptr;
    DWORD64 establisher_frame = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data, &establisher_frame,
                     nullptr);
  }
  return context.Rip != 0;
}

}  // namespace

std::uintptr_t stack_top() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return high;
}

// Only a routine that addresses its frame through rbp can be stepped out of
// from its frame reference alone: the unwinder recovers the stack pointer
// from it.
CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t address) {
  DWORD64 image_base = 0;
  RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(address, &image_base, nullptr);
  if (function == nullptr || frame_register(*function, image_base) != frame_register_rbp) return {0, 0};
  CONTEXT context{};
  context.Rip = address;
  context.Rbp = frame;
  context.Rsp = frame;
  void* handler_data = nullptr;
  DWORD64 establisher_frame = 0;
  RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, address, function, &context, &handler_data, &establisher_frame,
                   nullptr);
  return {context.Rip, context.Rbp};
}

// From a fault being handled, its processor state is where the walk starts;
// otherwise the walk starts here and passes over the frame of its caller.
void walk_stack(std::uintptr_t from, FrameVisitor visit, void* walk) {
  CONTEXT context;
  int frames_to_pass = 0;
  if (from != 0 && win32::fault_context.Rip == from) {
    context = win32::fault_context;
  } else {
    RtlCaptureContext(&context);
    frames_to_pass = 1;
  }
  while (unwind_frame(context)) {
    if (frames_to_pass > 0) {
      --frames_to_pass;
      continue;
    }
    if (!visit(walk, {context.Rip, context.Rbp})) return;
  }
}

}  // namespace console::platform
