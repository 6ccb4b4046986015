// The call stack under WASI, which the host reads from the engine: the
// return addresses and frame references of the routines, the steps out of a
// frame, the unwind walk and the start-up wrapper that ends the frame chain.
#include "console/platform/stack.hpp"

#include "console/platform/wasi/host_frames.hpp"
#include "console/platform/wasm32/frame_depth.hpp"

namespace console::platform {

namespace wasi {
HostFrames host_frames;
}

namespace {

using wasi::host_frames;
using wasm32::call_length;

// The depth of the start-up wrapper's frame once it has called the program:
// its frame reference is null, so that the frame chain ends there.
constexpr std::size_t no_depth = ~std::size_t{0};
std::size_t null_frame_depth = no_depth;

// The reference of the frame at `depth`.
std::uintptr_t frame_reference(std::size_t depth) {
  return depth == null_frame_depth ? 0 : wasm32::frame_at_depth(depth);
}

}  // namespace

// Live frames: this routine, the routine that asks, its caller.
std::uintptr_t calling_routine_return_address() {
  wasi::read_live_frames();
  return host_frames.held() > 2 ? host_frames.offsets[2] + call_length : 0;
}

const void* calling_routine_frame() {
  wasi::read_live_frames();
  return reinterpret_cast<const void*>(host_frames.count > 1 ? frame_reference(host_frames.count - 2) : 0);
}

// The frame's caller, one depth out, is still on the live stack.
CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t) {
  const std::size_t depth = wasm32::depth_of_frame(frame);
  wasi::read_live_frames();
  if (depth == 0 || depth >= host_frames.count) return {0, 0};
  const std::size_t index = host_frames.count - depth;  // of the caller, at depth - 1
  if (index >= host_frames.held()) return {0, 0};
  return {host_frames.offsets[index] + call_length, frame_reference(depth - 1)};
}

// The frames of a trap's call, whose innermost one is the trapping
// instruction; the live ones for a checked fault, from the frame that made
// the checking call; otherwise the callers of walk_stack's caller.
void walk_stack(std::uintptr_t from, FrameVisitor visit, void* walk) {
  std::size_t first = 2;  // walk_stack and its caller
  if (from != 0 && wasi::trap_handled) {
    wasi::read_trapped_frames();
    first = 1;
  } else {
    wasi::read_live_frames();
    for (std::size_t index = 0; from != 0 && index < host_frames.held(); ++index)
      if (host_frames.offsets[index] + call_length == wasi::checked_fault_return_address) {
        first = index + 1;
        break;
      }
  }
  for (std::size_t index = first; index < host_frames.held(); ++index) {
    const std::size_t depth = host_frames.depth(index);
    if (!visit(walk, {host_frames.offsets[index] + call_length, frame_reference(depth)})) return;
  }
}

void console_call_with_null_frame(void (*body)()) {
  wasi::read_live_frames();
  null_frame_depth = host_frames.count - 1;
  body();
}

}  // namespace console::platform
