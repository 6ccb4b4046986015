// What the code that processors share needs to know of a 64-bit ARM
// processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/faults.hpp"

namespace console::platform::processor {

// The frame record of a routine built with frame pointers: x29 points at the
// caller's saved x29, with the return address (saved x30) above it. A return
// address may carry a pointer-authentication signature in its upper bits.
inline constexpr int frame_reference_register = 29;  // x29
inline constexpr std::ptrdiff_t frame_record_offset = 0;
// The code address without its signature: XPACLRI, which works on x30 and is
// a no-op on a core without pointer authentication.
inline std::uintptr_t code_address(std::uintptr_t saved) {
  register std::uintptr_t link asm("x30") = saved;
  asm("hint #7" : "+r"(link));
  return link;
}

// The cumulative exception flags of FPSR. Most cores do not trap
// floating-point exceptions, and none traps an integer division by zero (it
// gives 0): the checks on the statement's line find them.
inline constexpr StatusBit status_bits[] = {
    {0x01, floating_point_flag::invalid_operation}, {0x02, floating_point_flag::divide_by_zero},
    {0x04, floating_point_flag::overflow},          {0x08, floating_point_flag::underflow},
    {0x10, floating_point_flag::inexact_result},    {0x80, floating_point_flag::denormal_operand}};
// IOC, DZC, OFC: the faults that the start-up setting unmasks.
inline constexpr std::uint32_t unmasked_status_flags = 0x07;
inline std::uint32_t floating_point_status() {
  std::uint64_t status = 0;
  asm volatile("mrs %0, fpsr" : "=r"(status));
  return static_cast<std::uint32_t>(status);
}
// The checking call is one instruction, 4 bytes before its return address.
inline constexpr std::uintptr_t call_length = 4;

}  // namespace console::platform::processor
