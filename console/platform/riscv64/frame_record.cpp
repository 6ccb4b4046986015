// The frame reference of a 64-bit RISC-V routine: where it is kept, and the
// caller's, read from the routine's own frame record.
#include "console/platform/riscv64/frame_record.hpp"

#include "console/platform/stack.hpp"

namespace console::platform {

int frame_reference_register() { return 8; }  // s0

std::uintptr_t caller_of_this_frame(const void* this_frame) {
  return riscv64::frame_record(reinterpret_cast<std::uintptr_t>(this_frame)).caller_frame;
}

std::uintptr_t frame_of_record(const std::uintptr_t* record) {
  return reinterpret_cast<std::uintptr_t>(record) + sizeof(riscv64::FrameRecord);
}

}  // namespace console::platform
