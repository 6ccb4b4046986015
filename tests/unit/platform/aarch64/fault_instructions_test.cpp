/*
 * Checks how `fault_kind` classifies a fault when the signal and its code alone are not enough and
 * the AArch64 instruction word has to be read. Each row gives a signal, a code and an encoded
 * instruction, which is handed over as four bytes. The instructions are only data and are never
 * executed, so no signal is raised.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstring>

#include "console/platform/linux/fault_kind.hpp"

namespace console::platform::linux_os {
namespace {

// The same plausible stack range, 7 MiB deep, goes into every case, so only the signal, the code
// and the instruction vary.
constexpr std::uintptr_t stack_pointer = 0x7FFF00100000;
constexpr std::uintptr_t stack_top = 0x7FFF00800000;

struct InstructionCase {
  const char* name;
  int signal, code;
  std::uint32_t word;
  FaultKind kind;
};

// The kernel reports a privileged instruction as an undefined one, and the
// compiler's trap as a breakpoint: the instruction decides.
TEST(Aarch64FaultInstructions, DecideWhatTheSignalLeavesOpen) {
  // Near neighbours show what decides. `hvc`, `smc` and `svc` differ only in their lowest two
  // bits, yet only `svc`, which EL0 may use, stays illegal. For SIGTRAP both parts matter: `brk`
  // with TRAP_TRACE is `other`, and so is `hlt` with TRAP_BRKPT.
  const InstructionCase cases[] = {
      {"mrs x0, ttbr0_el1", SIGILL, ILL_ILLOPC, 0xD5382000, FaultKind::privileged_instruction},
      {"msr sctlr_el1, x1", SIGILL, ILL_ILLOPC, 0xD5181001, FaultKind::privileged_instruction},
      {"msr daifset, #2", SIGILL, ILL_ILLOPN, 0xD50342DF, FaultKind::privileged_instruction},
      {"msr spsel, #1", SIGILL, ILL_ILLOPC, 0xD50041BF, FaultKind::privileged_instruction},
      {"tlbi vmalle1", SIGILL, ILL_ILLOPC, 0xD508871F, FaultKind::privileged_instruction},
      {"eret", SIGILL, ILL_ILLOPC, 0xD69F03E0, FaultKind::privileged_instruction},
      {"hvc #0", SIGILL, ILL_ILLOPC, 0xD4000002, FaultKind::privileged_instruction},
      {"smc #0", SIGILL, ILL_ILLOPC, 0xD4000003, FaultKind::privileged_instruction},
      // EL0's own system registers and instructions, and undefined words.
      {"mrs x0, tpidr_el0", SIGILL, ILL_ILLOPC, 0xD53BD040, FaultKind::illegal_instruction},
      {"dc civac, x0", SIGILL, ILL_ILLOPC, 0xD50B7E20, FaultKind::illegal_instruction},
      {"msr dit, #1", SIGILL, ILL_ILLOPC, 0xD503415F, FaultKind::illegal_instruction},
      {"udf #0", SIGILL, ILL_ILLOPC, 0x00000000, FaultKind::illegal_instruction},
      {"svc #0", SIGILL, ILL_ILLOPC, 0xD4000001, FaultKind::illegal_instruction},
      {"brk #0x3e8", SIGTRAP, TRAP_BRKPT, 0xD4207D00, FaultKind::illegal_instruction},
      {"brk #0", SIGTRAP, TRAP_BRKPT, 0xD4200000, FaultKind::illegal_instruction},
      {"hlt #0, a debug halt", SIGTRAP, TRAP_BRKPT, 0xD4400000, FaultKind::other},
      {"single step", SIGTRAP, TRAP_TRACE, 0xD4207D00, FaultKind::other},
  };
  for (const InstructionCase& c : cases) {
    std::uint8_t bytes[4];
    // The copy keeps the host's byte order; on a little-endian host 0xD4207D00 becomes 00 7D 20
    // D4, as AArch64 stores instructions in memory.
    std::memcpy(bytes, &c.word, sizeof bytes);
    EXPECT_EQ(fault_kind({c.signal, c.code, 0, stack_pointer, stack_top, bytes}), c.kind) << c.name;
  }
}

}  // namespace
}  // namespace console::platform::linux_os
