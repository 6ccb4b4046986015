// The 64-bit RISC-V instructions that a fault report leaves undecided: the
// kernel reports a privileged instruction as an illegal one, and the trap
// instruction as a breakpoint.
#include "console/platform/fault_instructions.hpp"

#include <cstring>

namespace console::platform {

namespace {

std::uint16_t parcel(const std::uint8_t* bytes) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;  // little-endian, as instructions always are
}

// An instruction is read in 16-bit parcels: the second only when the first
// says that the instruction is 32 bits long, so that a 2-byte instruction at
// the end of a page reads nothing beyond it.
bool is_compressed(std::uint16_t first) { return (first & 3) != 3; }

std::uint32_t instruction_word(const std::uint8_t* bytes) {
  return parcel(bytes) | static_cast<std::uint32_t>(parcel(bytes + 2)) << 16;
}

struct Encoding {
  std::uint32_t mask;
  std::uint32_t value;
};

bool matches(std::uint32_t word, Encoding encoding) { return (word & encoding.mask) == encoding.value; }

constexpr std::uint32_t system_opcode = 0x73;
constexpr std::uint32_t opcode_mask = 0x7F;
// The CSR accesses (funct3 1 to 3 and 5 to 7): bits 9 and 8 of the CSR
// number are the lowest privilege level that may access it, 0 for the
// user's own (the floating-point flags, the counters).
constexpr std::uint32_t csr_privilege_bits = 0x300;
// funct3 4: the hypervisor's loads and stores of a guest's memory.
constexpr std::uint32_t hypervisor_access = 4;
// funct3 0: the environment call and breakpoint, which anyone may make, and
// the returns from a trap handler, the wait for an interrupt and the
// address-translation fences.
constexpr Encoding privileged_encodings[] = {
    {0xFFFFFFFF, 0x10200073},  // SRET
    {0xFFFFFFFF, 0x30200073},  // MRET
    {0xFFFFFFFF, 0x70200073},  // MNRET
    {0xFFFFFFFF, 0x7B200073},  // DRET
    {0xFFFFFFFF, 0x10500073},  // WFI
    {0xFE007FFF, 0x12000073},  // SFENCE.VMA
    {0xFE007FFF, 0x16000073},  // SINVAL.VMA
    {0xFFFFFFFF, 0x18000073},  // SFENCE.W.INVAL
    {0xFFFFFFFF, 0x18100073},  // SFENCE.INVAL.IR
    {0xFE007FFF, 0x22000073},  // HFENCE.VVMA
    {0xFE007FFF, 0x62000073},  // HFENCE.GVMA
    {0xFE007FFF, 0x26000073},  // HINVAL.VVMA
    {0xFE007FFF, 0x66000073},  // HINVAL.GVMA
};
constexpr std::uint16_t compressed_breakpoint = 0x9002;  // C.EBREAK
constexpr std::uint32_t breakpoint = 0x00100073;         // EBREAK

}  // namespace

bool is_privileged_instruction(const std::uint8_t* bytes) {
  if (is_compressed(parcel(bytes))) return false;  // no compressed instruction needs a privilege
  const std::uint32_t word = instruction_word(bytes);
  if ((word & opcode_mask) != system_opcode) return false;
  const std::uint32_t funct3 = (word >> 12) & 7, csr = word >> 20;
  if (funct3 == hypervisor_access) return true;
  if (funct3 != 0) return (csr & csr_privilege_bits) != 0;
  for (const Encoding& encoding : privileged_encodings)
    if (matches(word, encoding)) return true;
  return false;
}

// What the compiler emits for a trap: C.EBREAK, or EBREAK without the
// compressed instructions.
bool is_trap_instruction(const std::uint8_t* bytes) {
  const std::uint16_t first = parcel(bytes);
  return is_compressed(first) ? first == compressed_breakpoint : instruction_word(bytes) == breakpoint;
}

}  // namespace console::platform
