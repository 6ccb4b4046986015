// The frame references of WebAssembly code, which cannot read its own call
// stack: a frame's depth in the call stack that the host keeps, counted from
// the outermost frame (depth 0), made into a reference that decreases
// inwards as a stack address does, so that the frame walks compare them as
// they compare stack addresses everywhere else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform::wasm32 {

inline constexpr std::uintptr_t outermost_frame = 0x80000000;
inline constexpr std::uintptr_t frame_step = 16;

// A call is one instruction: the return address into a frame is one past the
// offset of the call that the frame executes.
inline constexpr std::uintptr_t call_length = 1;

constexpr std::uintptr_t frame_at_depth(std::size_t depth) { return outermost_frame - depth * frame_step; }
constexpr std::size_t depth_of_frame(std::uintptr_t frame) { return (outermost_frame - frame) / frame_step; }

}  // namespace console::platform::wasm32
