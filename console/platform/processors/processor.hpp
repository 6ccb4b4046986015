// The description of the processor the program is built for (description.hpp
// in its folder), and what the code that processors share derives from it.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include "console/platform/x86_64/description.hpp"
#elif defined(__aarch64__)
#include "console/platform/aarch64/description.hpp"
#elif defined(__riscv) && __riscv_xlen == 64
#include "console/platform/riscv64/description.hpp"
#else
#error "no description of this processor"
#endif

namespace console::platform::processor {

// A routine's frame record: the caller's frame reference and the return
// address into the caller, at frame_record_offset from the frame reference.
struct FrameRecord {
  std::uintptr_t caller_frame;
  std::uintptr_t return_address;
};
inline const FrameRecord& frame_record(std::uintptr_t frame) {
  return *reinterpret_cast<const FrameRecord*>(frame + frame_record_offset);
}

// The neutral flags (floating_point_flag bits) of the processor's status.
inline std::uint32_t floating_point_flags(std::uint32_t status) {
  std::uint32_t flags = 0;
  for (const StatusBit& bit : status_bits)
    if ((status & bit.status) != 0) flags |= bit.flag;
  return flags;
}

}  // namespace console::platform::processor
