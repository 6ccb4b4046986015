// What the code that processors share needs to know of an x86-64 processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/faults.hpp"

namespace console::platform::processor {

// The frame record of a routine built with frame pointers: rbp points at the
// caller's saved rbp, with the return address into the caller above it.
inline constexpr int frame_reference_register = 6;  // rbp, as the unwind information numbers it
inline constexpr std::ptrdiff_t frame_record_offset = 0;
inline std::uintptr_t code_address(std::uintptr_t saved) { return saved; }

// The status flags of MXCSR lie where the neutral flags do.
inline constexpr StatusBit status_bits[] = {
    {0x01, floating_point_flag::invalid_operation}, {0x02, floating_point_flag::denormal_operand},
    {0x04, floating_point_flag::divide_by_zero},    {0x08, floating_point_flag::overflow},
    {0x10, floating_point_flag::underflow},         {0x20, floating_point_flag::inexact_result}};

}  // namespace console::platform::processor
