// A caller's frame reference and the stack's top, in frame depths.
#include "console/platform/wasm32/frame_depth.hpp"

#include "console/platform/stack.hpp"

namespace console::platform {

std::uintptr_t stack_top() { return wasm32::outermost_frame + wasm32::frame_step; }

std::uintptr_t caller_of_this_frame(const void* this_frame) {
  return reinterpret_cast<std::uintptr_t>(this_frame) + wasm32::frame_step;
}

}  // namespace console::platform
