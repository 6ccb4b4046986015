// The thread's stack and its frames: the stack's bound, the steps along the
// frame chain, the unwind walk and the start-up wrapper that ends the chain.
#pragma once

#include <cstdint>

// The return address into the caller of the routine whose body names it
// (std::uintptr_t), and that routine's own frame address (const void*): the
// compiler's builtins where the processor lets code read them, otherwise
// calls that the platform answers (CONSOLE_HOST_FRAMES). Named only in the
// routine itself, never through an inlined helper.
#if defined(__wasm__)
#define CONSOLE_HOST_FRAMES 1
#define CONSOLE_RETURN_ADDRESS() (::console::platform::calling_routine_return_address())
#define CONSOLE_FRAME_ADDRESS() (::console::platform::calling_routine_frame())
#else
#define CONSOLE_RETURN_ADDRESS() (reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)))
#define CONSOLE_FRAME_ADDRESS() (static_cast<const void*>(__builtin_frame_address(0)))
#endif

namespace console::platform {

#if defined(CONSOLE_HOST_FRAMES)
// For the routine that calls them: the return address into its caller, and
// its frame reference.
[[gnu::noinline]] std::uintptr_t calling_routine_return_address();
[[gnu::noinline]] const void* calling_routine_frame();
#endif

// An address above every frame of the program's thread, at most one past the
// top of its stack. Found without a system call or an allocation, so that a
// fault handler may ask for it too.
std::uintptr_t stack_top();

// One step out of a frame: the return address into the caller and the
// caller's frame reference, for the frame `frame` of the routine that holds
// `address`. Both are 0 when the step cannot be made.
struct CallerFrame {
  std::uintptr_t return_address;
  std::uintptr_t frame;
};
CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t address);

// The frame reference of the caller of a routine, from that routine's own
// frame address (CONSOLE_FRAME_ADDRESS() taken in it): the processor's
// frame record says where the caller's reference was saved.
std::uintptr_t caller_of_this_frame(const void* this_frame);

// The frame reference of a frame whose record lies at `record`: the
// caller's frame reference, then the return address into the caller. The
// processor's frame pointer points at the record or just past it.
std::uintptr_t frame_of_record(const std::uintptr_t* record);

// The register that holds a frame reference, as the unwind information
// numbers it.
int frame_reference_register();

// One frame of the unwind walk: the instruction address in the frame (a
// return address) and its frame reference.
struct StackFrame {
  std::uintptr_t address;
  std::uintptr_t frame;
};
// Returns false to stop the walk.
using FrameVisitor = bool (*)(void* walk, const StackFrame& frame);
// Visits, outwards, the callers of the frame that executes `from` (the frame
// a fault being handled interrupted), or with `from` 0 the callers of the
// routine that calls walk_stack, using the unwind information.
void walk_stack(std::uintptr_t from, FrameVisitor visit, void* walk);

// Calls `body` with a null frame reference, so that the frame chain of the
// routine it calls ends there (the programs' start-up wrapper).
extern "C" void console_call_with_null_frame(void (*body)());

}  // namespace console::platform
