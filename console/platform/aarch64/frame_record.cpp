// The frame reference of a 64-bit ARM routine: where it is kept, and the
// caller's, read from the routine's own frame record.
#include "console/platform/aarch64/frame_record.hpp"

#include "console/platform/stack.hpp"

namespace console::platform {

int frame_reference_register() { return 29; }  // x29

std::uintptr_t caller_of_this_frame(const void* this_frame) {
  return aarch64::frame_record(reinterpret_cast<std::uintptr_t>(this_frame)).caller_frame;
}

std::uintptr_t frame_of_record(const std::uintptr_t* record) { return reinterpret_cast<std::uintptr_t>(record); }

}  // namespace console::platform
