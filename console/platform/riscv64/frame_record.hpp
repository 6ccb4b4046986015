// The frame record of a 64-bit RISC-V routine built with frame pointers: s0
// points just above it, at the stack pointer the routine was entered with;
// the return address (saved ra) lies in the word below, the caller's saved
// s0 in the word below that.
#pragma once

#include <cstdint>

namespace console::platform::riscv64 {

struct FrameRecord {
  std::uintptr_t caller_frame;
  std::uintptr_t return_address;
};

inline const FrameRecord& frame_record(std::uintptr_t frame) {
  return *reinterpret_cast<const FrameRecord*>(frame - sizeof(FrameRecord));
}

}  // namespace console::platform::riscv64
