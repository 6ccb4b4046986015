// The frame record of an x86-64 routine built with frame pointers: its frame
// reference points at the caller's saved frame reference, with the return
// address into the caller above it.
#pragma once

#include <cstdint>

namespace console::platform::x86_64 {

struct FrameRecord {
  std::uintptr_t caller_frame;
  std::uintptr_t return_address;
};

inline const FrameRecord& frame_record(std::uintptr_t frame) { return *reinterpret_cast<const FrameRecord*>(frame); }

}  // namespace console::platform::x86_64
