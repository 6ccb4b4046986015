// The caller's frame reference, read from a routine's own frame record.
#include "console/platform/x86_64/frame_record.hpp"

#include "console/platform/stack.hpp"

namespace console::platform {

std::uintptr_t caller_of_this_frame(const void* this_frame) {
  return x86_64::frame_record(reinterpret_cast<std::uintptr_t>(this_frame)).caller_frame;
}

}  // namespace console::platform
