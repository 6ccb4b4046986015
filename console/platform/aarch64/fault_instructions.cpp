// The 64-bit ARM instructions that a fault report leaves undecided: the
// kernel reports a privileged instruction as an undefined one, and the trap
// instruction as a breakpoint.
#include "console/platform/fault_instructions.hpp"

#include <cstring>

namespace console::platform {

namespace {

std::uint32_t instruction_word(const std::uint8_t* bytes) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;  // little-endian, as instructions always are
}

struct Encoding {
  std::uint32_t mask;
  std::uint32_t value;
};

bool matches(std::uint32_t word, Encoding encoding) { return (word & encoding.mask) == encoding.value; }

// The accesses to system registers and the system instructions (MRS, MSR,
// SYS, SYSL), whose op1 field is 3 for those that the kernel may let EL0 run.
constexpr Encoding system_access = {0xFFC00000, 0xD5000000};
constexpr Encoding register_move = {0xFFD00000, 0xD5100000};       // MRS, MSR (register)
constexpr Encoding system_instruction = {0xFFD80000, 0xD5080000};  // SYS, SYSL
constexpr Encoding pstate_move = {0xFFF8F01F, 0xD500401F};         // MSR (immediate)
constexpr std::uint32_t el0_op1 = 3;
// MSR DAIFSet and DAIFClr: op1 3, op2 6 or 7; the kernel keeps them from EL0.
constexpr std::uint32_t daif_op2_low = 6;
// Exception returns, and the calls into the hypervisor, the secure monitor
// and the debug state.
constexpr Encoding privileged_encodings[] = {
    {0xFFFFFFFF, 0xD69F03E0},  // ERET
    {0xFFFFFBFF, 0xD69F0BFF},  // ERETAA, ERETAB
    {0xFFFFFFFF, 0xD6BF03E0},  // DRPS
    {0xFFE0001F, 0xD4000002},  // HVC
    {0xFFE0001F, 0xD4000003},  // SMC
    {0xFFE0001C, 0xD4A00000},  // DCPS1, DCPS2, DCPS3 (and the reserved 0)
};
constexpr Encoding breakpoint = {0xFFE0001F, 0xD4200000};  // BRK

}  // namespace

bool is_privileged_instruction(const std::uint8_t* bytes) {
  const std::uint32_t word = instruction_word(bytes);
  if (matches(word, system_access)) {
    const std::uint32_t op1 = (word >> 16) & 7, op2 = (word >> 5) & 7;
    if (matches(word, register_move) || matches(word, system_instruction)) return op1 != el0_op1;
    if (matches(word, pstate_move)) return op1 != el0_op1 || op2 >= daif_op2_low;
    return false;
  }
  for (const Encoding& encoding : privileged_encodings)
    if (matches(word, encoding)) return true;
  return false;
}

// What the compiler emits for a trap.
bool is_trap_instruction(const std::uint8_t* bytes) { return matches(instruction_word(bytes), breakpoint); }

}  // namespace console::platform
