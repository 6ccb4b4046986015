// The x86-64 instructions that a fault report leaves undecided.
#include "console/platform/fault_instructions.hpp"

#include <iterator>

namespace console::platform {

namespace {

// One-byte opcodes that need the kernel's privilege: hlt, cli, sti, in, out,
// ins, outs.
constexpr std::uint8_t privileged_opcodes[] = {0xF4, 0xFA, 0xFB, 0xE4, 0xE5, 0xE6, 0xE7, 0xEC,
                                               0xED, 0xEE, 0xEF, 0x6C, 0x6D, 0x6E, 0x6F};
// Second bytes after 0x0F: the system group (lgdt, lidt, lmsw, invlpg, ...),
// clts, sysret, invd, wbinvd, mov to or from control and debug registers,
// wrmsr, rdmsr, rdpmc, sysexit.
constexpr std::uint8_t privileged_extended_opcodes[] = {0x01, 0x06, 0x07, 0x08, 0x09, 0x20, 0x21,
                                                        0x22, 0x23, 0x30, 0x32, 0x33, 0x35};

bool is_prefix(std::uint8_t byte) {
  switch (byte) {
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
    case 0xF0:
    case 0xF2:
    case 0xF3: return true;
    default: return byte >= 0x40 && byte <= 0x4F;  // REX
  }
}

bool contains(const std::uint8_t* first, const std::uint8_t* last, std::uint8_t byte) {
  for (; first != last; ++first)
    if (*first == byte) return true;
  return false;
}

}  // namespace

bool is_privileged_instruction(const std::uint8_t* bytes) {
  constexpr int max_length = 15;  // bytes of one instruction
  int at = 0;
  while (at < max_length - 1 && is_prefix(bytes[at])) ++at;
  if (bytes[at] != 0x0F) return contains(std::begin(privileged_opcodes), std::end(privileged_opcodes), bytes[at]);
  return at + 1 < max_length &&
         contains(std::begin(privileged_extended_opcodes), std::end(privileged_extended_opcodes), bytes[at + 1]);
}

// ud2.
bool is_trap_instruction(const std::uint8_t* bytes) { return bytes[0] == 0x0F && bytes[1] == 0x0B; }

}  // namespace console::platform
