// The frame record of a 64-bit ARM routine built with frame pointers: x29
// points at the caller's saved x29, with the return address (saved x30)
// above it. A return address may carry a pointer-authentication signature
// in its upper bits.
#pragma once

#include <cstdint>

namespace console::platform::aarch64 {

struct FrameRecord {
  std::uintptr_t caller_frame;
  std::uintptr_t return_address;
};

inline const FrameRecord& frame_record(std::uintptr_t frame) { return *reinterpret_cast<const FrameRecord*>(frame); }

// The code address without its signature: XPACLRI, which works on x30 and is
// a no-op on a core without pointer authentication.
inline std::uintptr_t without_signature(std::uintptr_t address) {
  register std::uintptr_t link asm("x30") = address;
  asm("hint #7" : "+r"(link));
  return link;
}

}  // namespace console::platform::aarch64
