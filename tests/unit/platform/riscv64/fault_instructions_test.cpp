#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "console/platform/linux/fault_kind.hpp"

namespace console::platform::linux_os {
namespace {

constexpr std::uintptr_t stack_pointer = 0x7FFF00100000;
constexpr std::uintptr_t stack_top = 0x7FFF00800000;

// A readable page followed by an unreadable one: an instruction placed so
// that it ends at the boundary faults the decoder that reads beyond it.
class PageEnd {
 public:
  PageEnd() : size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* pages = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    pages_ = pages == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(pages);
    if (pages_ != nullptr) mprotect(pages_ + size_, size_, PROT_NONE);
  }
  ~PageEnd() {
    if (pages_ != nullptr) munmap(pages_, 2 * size_);
  }
  bool ok() const { return pages_ != nullptr; }
  const std::uint8_t* place(const std::vector<std::uint8_t>& instruction) {
    std::uint8_t* at = pages_ + size_ - instruction.size();
    std::memcpy(at, instruction.data(), instruction.size());
    return at;
  }

 private:
  std::size_t size_;
  std::uint8_t* pages_;
};

std::vector<std::uint8_t> word(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}
std::vector<std::uint8_t> parcel(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

struct InstructionCase {
  const char* name;
  int signal, code;
  std::vector<std::uint8_t> bytes;
  FaultKind kind;
};

// The kernel reports a privileged instruction as an illegal one, and the
// compiler's trap as a breakpoint: the instruction decides.
TEST(Riscv64FaultInstructions, DecideWhatTheSignalLeavesOpen) {
  PageEnd page;
  ASSERT_TRUE(page.ok());
  const InstructionCase cases[] = {
      // Accesses to the supervisor's, the hypervisor's and the machine's CSRs.
      {"csrr zero, mstatus", SIGILL, ILL_ILLOPC, word(0x30002073), FaultKind::privileged_instruction},
      {"csrr a0, sstatus", SIGILL, ILL_ILLOPC, word(0x10002573), FaultKind::privileged_instruction},
      {"csrw mscratch, zero", SIGILL, ILL_ILLOPC, word(0x34001073), FaultKind::privileged_instruction},
      {"csrsi hstatus, 1", SIGILL, ILL_ILLOPC, word(0x6000E073), FaultKind::privileged_instruction},
      {"csrr a0, mhartid", SIGILL, ILL_ILLOPC, word(0xF1402573), FaultKind::privileged_instruction},
      {"hlv.d a0, (a1)", SIGILL, ILL_ILLOPC, word(0x6C05C573), FaultKind::privileged_instruction},
      // Trap returns, the wait for an interrupt, the translation fences.
      {"mret", SIGILL, ILL_ILLOPC, word(0x30200073), FaultKind::privileged_instruction},
      {"sret", SIGILL, ILL_ILLOPC, word(0x10200073), FaultKind::privileged_instruction},
      {"wfi", SIGILL, ILL_ILLOPC, word(0x10500073), FaultKind::privileged_instruction},
      {"sfence.vma", SIGILL, ILL_ILLOPC, word(0x12000073), FaultKind::privileged_instruction},
      {"sfence.vma a0, a1", SIGILL, ILL_ILLOPC, word(0x12B50073), FaultKind::privileged_instruction},
      {"hfence.gvma", SIGILL, ILL_ILLOPC, word(0x62000073), FaultKind::privileged_instruction},
      // The user's own CSRs, a write to a read-only counter, undefined words
      // and compressed instructions (none needs a privilege).
      {"csrr a0, fcsr", SIGILL, ILL_ILLOPC, word(0x00302573), FaultKind::illegal_instruction},
      {"unimp (csrw cycle, zero)", SIGILL, ILL_ILLOPC, word(0xC0001073), FaultKind::illegal_instruction},
      {"all ones", SIGILL, ILL_ILLOPC, word(0xFFFFFFFF), FaultKind::illegal_instruction},
      {"custom-0 opcode", SIGILL, ILL_ILLOPC, word(0x0000000B), FaultKind::illegal_instruction},
      {"ecall", SIGILL, ILL_ILLOPC, word(0x00000073), FaultKind::illegal_instruction},
      {"sret's funct7 with another rs2", SIGILL, ILL_ILLOPC, word(0x10300073), FaultKind::illegal_instruction},
      {"sfence.vma with rd set", SIGILL, ILL_ILLOPC, word(0x120000F3), FaultKind::illegal_instruction},
      {"c.unimp", SIGILL, ILL_ILLOPC, parcel(0x0000), FaultKind::illegal_instruction},
      {"c.ebreak's neighbour c.jalr a0", SIGILL, ILL_ILLOPC, parcel(0x9502), FaultKind::illegal_instruction},
      // The compiler's trap, compressed or not, and breakpoints that are not it.
      {"c.ebreak", SIGTRAP, TRAP_BRKPT, parcel(0x9002), FaultKind::illegal_instruction},
      {"ebreak", SIGTRAP, TRAP_BRKPT, word(0x00100073), FaultKind::illegal_instruction},
      {"c.ebreak's neighbour c.jalr a0, trapped", SIGTRAP, TRAP_BRKPT, parcel(0x9502), FaultKind::other},
      {"ecall, trapped", SIGTRAP, TRAP_BRKPT, word(0x00000073), FaultKind::other},
      {"single step", SIGTRAP, TRAP_TRACE, parcel(0x9002), FaultKind::other},
  };
  for (const InstructionCase& c : cases)
    EXPECT_EQ(fault_kind({c.signal, c.code, 0, stack_pointer, stack_top, page.place(c.bytes)}), c.kind) << c.name;
}

}  // namespace
}  // namespace console::platform::linux_os
