// Builds small DWARF sections byte by byte for the decoder tests.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/line_info/dwarf_constants.hpp"

namespace console::testing {

// A growing little-endian buffer whose appending calls return the object itself, so that they
// chain. A chain begun on a temporary must be copied or used within its statement, as the
// functions below do by returning Bytes by value.
class Bytes {
 public:
  Bytes& u8(std::uint64_t value) { return fixed(value, 1); }
  Bytes& u16(std::uint64_t value) { return fixed(value, 2); }
  Bytes& u32(std::uint64_t value) { return fixed(value, 4); }
  Bytes& u64(std::uint64_t value) { return fixed(value, 8); }
  // Low byte first: fixed(0x1234, 2) adds 34 12. Bits above `size` bytes are dropped silently, and
  // `size` may not exceed 8.
  Bytes& fixed(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::byte>(value >> (8 * i)));
    return *this;
  }
  // Seven bits a byte, low group first, with the top bit set while more follow: 300 becomes AC 02.
  // Testing at the end gives zero its one byte.
  Bytes& uleb(std::uint64_t value) {
    do {
      const auto low = static_cast<std::uint8_t>(value & 0x7F);
      value >>= 7;
      u8(value != 0 ? low | 0x80 : low);
    } while (value != 0);
    return *this;
  }
  Bytes& sleb(std::int64_t value) {
    for (bool more = true; more;) {
      const auto low = static_cast<std::uint8_t>(value & 0x7F);
      value >>= 7;
      // Stops once the rest is only the sign that bit 6 of this byte already shows. 64 has that
      // bit set, so it needs a second byte: C0 00.
      more = !((value == 0 && (low & 0x40) == 0) || (value == -1 && (low & 0x40) != 0));
      u8(more ? low | 0x80 : low);
    }
    return *this;
  }
  Bytes& text(std::string_view value) {
    for (char c : value) u8(static_cast<std::uint8_t>(c));
    return u8(0);
  }
  Bytes& append(const Bytes& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    return *this;
  }
  // Prefixes the bytes with a 32-bit length.
  Bytes with_length() const { return Bytes().u32(bytes_.size()).append(*this); }

  std::size_t size() const { return bytes_.size(); }
  std::span<const std::byte> span() const { return bytes_; }
  // Bytes edited here do not update a length that was prefixed earlier.
  std::vector<std::byte>& raw() { return bytes_; }

 private:
  std::vector<std::byte> bytes_;
};

// Line-program operations.
namespace line_op {
using namespace dwarf;
// The length 9 counts the operation byte and the eight address bytes.
inline Bytes set_address(std::uint64_t address) {
  return Bytes().u8(line_extended).uleb(9).u8(line_set_address).u64(address);
}
inline Bytes end_sequence() { return Bytes().u8(line_extended).uleb(1).u8(line_end_sequence); }
inline Bytes advance_pc(std::uint64_t delta) { return Bytes().u8(line_advance_pc).uleb(delta); }
inline Bytes fixed_advance_pc(std::uint16_t delta) { return Bytes().u8(line_fixed_advance_pc).u16(delta); }
inline Bytes advance_line(std::int64_t delta) { return Bytes().u8(line_advance_line).sleb(delta); }
inline Bytes set_file(std::uint64_t file) { return Bytes().u8(line_set_file).uleb(file); }
inline Bytes copy() { return Bytes().u8(line_copy); }
// A row at `address` with `line` (absolute), from a sequence's state.
inline Bytes row(std::uint64_t& at, std::int64_t& line, std::uint64_t address, std::int64_t new_line) {
  Bytes ops;
  if (address != at) ops.append(advance_pc(address - at));
  if (new_line != line) ops.append(advance_line(new_line - line));
  at = address;
  line = new_line;
  return ops.append(copy());
}
}  // namespace line_op

// The standard opcodes' operand counts, for a line-table header whose
// opcode base follows them.
inline Bytes standard_opcode_lengths() {
  Bytes lengths;
  for (unsigned operands : {0u, 1u, 1u, 1u, 1u, 0u, 0u, 0u, 1u, 0u, 0u, 1u}) lengths.u8(operands);
  return lengths;
}
// The header must list one operand count for each opcode below this base.
inline constexpr std::uint8_t opcode_base = dwarf::line_set_isa + 1;

// Directory 1 is the first listed one up to version 4, where 0 means the compilation directory;
// version 5 counts its list from 0.
struct LineFile {
  std::string_view name;
  std::uint64_t directory;
};

// One line-table unit of version 2, 3 or 4.
inline Bytes line_unit(std::uint16_t version, std::vector<std::string_view> directories, std::vector<LineFile> files,
                       const Bytes& program, std::uint8_t line_range = 14) {
  Bytes header;
  header.u8(1);                    // minimum instruction length
  if (version >= 4) header.u8(1);  // maximum operations per instruction
  header.u8(1).u8(static_cast<std::uint8_t>(-5)).u8(line_range).u8(opcode_base).append(standard_opcode_lengths());
  for (auto directory : directories) header.text(directory);
  header.u8(0);
  for (const auto& file : files) header.text(file.name).uleb(file.directory).uleb(0).uleb(0);
  header.u8(0);
  // The inner length covers the header only and so leads to the program; the outer one covers
  // everything after itself.
  return Bytes().u16(version).append(header.with_length()).append(program).with_length();
}

// One DWARF 5 line-table unit: directories as offsets into .debug_line_str
// (`line_str`, which it fills), files as inline strings with a directory index.
inline Bytes line_unit_5(Bytes& line_str, std::vector<std::string_view> directories, std::vector<LineFile> files,
                         const Bytes& program) {
  Bytes header;
  header.u8(1).u8(1).u8(1).u8(static_cast<std::uint8_t>(-5)).u8(14).u8(opcode_base).append(standard_opcode_lengths());
  header.u8(1).uleb(dwarf::line_content_path).uleb(dwarf::form_line_strp);
  header.uleb(directories.size());
  for (auto directory : directories) {
    // The offset is taken before the text is added, so it names the string's first byte: "src" at
    // 0 puts the next one at 4.
    header.u32(line_str.size());
    line_str.text(directory);
  }
  // Each file entry below must follow this order of fields, name and then directory index.
  header.u8(2).uleb(dwarf::line_content_path).uleb(dwarf::form_string);
  header.uleb(dwarf::line_content_directory_index).uleb(dwarf::form_udata);
  header.uleb(files.size());
  for (const auto& file : files) header.text(file.name).uleb(file.directory);
  return Bytes().u16(5).u8(8).u8(0).append(header.with_length()).append(program).with_length();
}

}  // namespace console::testing
