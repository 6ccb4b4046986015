// The call stacks that the host keeps, read into one buffer: the live one or
// the one of the call that the last trap ended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/wasi/host.hpp"

namespace console::platform::wasi {

inline constexpr std::size_t max_frames = 1024;

struct HostFrames {
  std::uint32_t offsets[max_frames];  // innermost first, at most max_frames of them
  std::uint32_t count;                // of the whole stack: the depth of offsets[i] is count - 1 - i
  std::size_t held() const { return count < max_frames ? count : max_frames; }
  std::size_t depth(std::size_t index) const { return count - 1 - index; }
};
extern HostFrames host_frames;

// Reads the live call stack, whose innermost frame is then the routine the
// read is inlined into.
[[gnu::always_inline]] inline void read_live_frames() {
  host_frames.count = host_stack_frames(host_frames.offsets, max_frames, 0);
}
inline void read_trapped_frames() { host_frames.count = host_stack_frames(host_frames.offsets, max_frames, 1); }

// Set while a trap is being handled: the unwind walk of the fault then takes
// the frames of the call that it ended.
extern bool trap_handled;
// The return address of the call that found a checked fault being handled;
// 0 otherwise.
extern std::uintptr_t checked_fault_return_address;

}  // namespace console::platform::wasi
