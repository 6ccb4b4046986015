/*
 * Passes fault_kind a signal, its code, the instruction bytes and fixed stack bounds for each row
 * of a table, and checks the kind it returns. The six SIGSEGV rows share the same signal and code,
 * so only their bytes can separate a privileged instruction from a bad memory access.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>

#include "console/platform/linux/fault_kind.hpp"

namespace console::platform::linux_os {
namespace {

constexpr std::uintptr_t stack_pointer = 0x7FFF00100000;
constexpr std::uintptr_t stack_top = 0x7FFF00800000;

constexpr std::uint8_t hlt[] = {0xF4};
// The opcode EC is only the third byte, so the prefixes have to be skipped before it is matched.
constexpr std::uint8_t rex_in[] = {0x66, 0x48, 0xEC};  // prefixes before "in"
constexpr std::uint8_t wrmsr[] = {0x0F, 0x30};
// 0F 01 is shared by several instructions; the middle three bits of 0x10 are 2, which selects
// lgdt.
constexpr std::uint8_t lgdt[] = {0x0F, 0x01, 0x10};
constexpr std::uint8_t movaps[] = {0x0F, 0x28, 0x00};  // a misaligned operand: not a privilege fault
constexpr std::uint8_t mov[] = {0x48, 0x8B, 0x00};
constexpr std::uint8_t ud2[] = {0x0F, 0x0B};
constexpr std::uint8_t int3[] = {0xCC};

struct InstructionCase {
  const char* name;
  int signal, code;
  // No length goes with the pointer: the arrays end with their instruction.
  const std::uint8_t* bytes;
  FaultKind kind;
};

// A general-protection fault leaves the decision to the instruction.
TEST(X86FaultInstructions, DecideWhatTheSignalLeavesOpen) {
  const InstructionCase cases[] = {
      {"hlt", SIGSEGV, SI_KERNEL, hlt, FaultKind::privileged_instruction},
      {"in with prefixes", SIGSEGV, SI_KERNEL, rex_in, FaultKind::privileged_instruction},
      {"wrmsr", SIGSEGV, SI_KERNEL, wrmsr, FaultKind::privileged_instruction},
      {"lgdt", SIGSEGV, SI_KERNEL, lgdt, FaultKind::privileged_instruction},
      {"misaligned movaps", SIGSEGV, SI_KERNEL, movaps, FaultKind::access_violation},
      {"non-canonical address", SIGSEGV, SI_KERNEL, mov, FaultKind::access_violation},
      {"ud2", SIGILL, ILL_ILLOPN, ud2, FaultKind::illegal_instruction},
      {"int3, a breakpoint", SIGTRAP, SI_KERNEL, int3, FaultKind::other},
  };
  for (const InstructionCase& c : cases)
    EXPECT_EQ(fault_kind({c.signal, c.code, 0, stack_pointer, stack_top, c.bytes}), c.kind) << c.name;
}

}  // namespace
}  // namespace console::platform::linux_os
