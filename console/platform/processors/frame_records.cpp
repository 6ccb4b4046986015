// A routine's frame reference: where it is kept, and the caller's, read from
// the routine's own frame record.
#include "console/platform/processors/processor.hpp"
#include "console/platform/stack.hpp"

namespace console::platform {

int frame_reference_register() { return processor::frame_reference_register; }

std::uintptr_t caller_of_this_frame(const void* this_frame) {
  return processor::frame_record(reinterpret_cast<std::uintptr_t>(this_frame)).caller_frame;
}

std::uintptr_t frame_of_record(const std::uintptr_t* record) {
  return reinterpret_cast<std::uintptr_t>(record) - processor::frame_record_offset;
}

}  // namespace console::platform
