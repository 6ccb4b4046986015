// The frame reference of an x86-64 routine: where it is kept, and the
// caller's, read from the routine's own frame record.
#include "console/platform/x86_64/frame_record.hpp"

#include "console/platform/stack.hpp"

namespace console::platform {

int frame_reference_register() { return 6; }  // rbp

std::uintptr_t caller_of_this_frame(const void* this_frame) {
  return x86_64::frame_record(reinterpret_cast<std::uintptr_t>(this_frame)).caller_frame;
}

std::uintptr_t frame_of_record(const std::uintptr_t* record) { return reinterpret_cast<std::uintptr_t>(record); }

}  // namespace console::platform
