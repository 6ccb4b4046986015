// The thread's stack and the frame walk on 64-bit Windows. Frames are not
// chained through their saved frame pointers here (the frame pointer sits
// below the saved registers), so a step out of a frame goes through the
// routine's unwind information.
#include <windows.h>

#include "console/platform/platform.hpp"

namespace console::platform {

namespace {

constexpr unsigned frame_register_rbp = 5;

// The frame register that the routine's unwind information names, if any.
unsigned frame_register(const RUNTIME_FUNCTION& function, DWORD64 image_base) {
  const auto* unwind_info = reinterpret_cast<const BYTE*>(image_base + function.UnwindData);
  return unwind_info[3] & 0x0F;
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

}  // namespace console::platform
