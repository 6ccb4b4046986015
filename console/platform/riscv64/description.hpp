// What the code that processors share needs to know of a 64-bit RISC-V
// processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/faults.hpp"

namespace console::platform::processor {

// The frame record of a routine built with frame pointers: s0 points just
// above it, at the stack pointer the routine was entered with; the return
// address (saved ra) lies in the word below, the caller's saved s0 in the
// word below that.
inline constexpr int frame_reference_register = 8;  // s0
inline constexpr std::ptrdiff_t frame_record_offset = -2 * static_cast<std::ptrdiff_t>(sizeof(std::uintptr_t));
inline std::uintptr_t code_address(std::uintptr_t saved) { return saved; }

// The accrued exception flags of fcsr (fflags); there is no denormal-operand
// flag. The processor traps no floating-point exception, and an integer
// division by zero gives -1 (a remainder the dividend) without a trap: the
// checks on the statement's line find them.
inline constexpr StatusBit status_bits[] = {{0x01, floating_point_flag::inexact_result},
                                            {0x02, floating_point_flag::underflow},
                                            {0x04, floating_point_flag::overflow},
                                            {0x08, floating_point_flag::divide_by_zero},
                                            {0x10, floating_point_flag::invalid_operation}};
// NV, DZ, OF: the faults that the start-up setting unmasks.
inline constexpr std::uint32_t unmasked_status_flags = 0x1C;
inline std::uint32_t floating_point_status() {
  std::uint64_t status = 0;
  asm volatile("frflags %0" : "=r"(status));
  return static_cast<std::uint32_t>(status);
}
// The checking call is a jal or the jalr of an auipc pair, 4 bytes before its
// return address.
inline constexpr std::uintptr_t call_length = 4;

}  // namespace console::platform::processor
