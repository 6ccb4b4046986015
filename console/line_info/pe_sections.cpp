#include "console/line_info/pe_sections.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/mapped_memory.hpp"
#include "console/platform/files.hpp"

namespace console {

namespace {

constexpr std::size_t dos_header_size = 64, file_header_size = 24, section_header_size = 40, symbol_size = 18;
constexpr std::uint16_t dos_magic = 0x5A4D;   // "MZ"
constexpr std::uint32_t pe_magic = 0x4550;    // "PE\0\0"
constexpr std::uint64_t max_names = 1 << 24;  // beyond this the file is damaged

// The string table after the symbol table, where names longer than 8 bytes
// live; it begins with its own size. Empty when the file has none.
struct StringTable {
  MappedBlock bytes;
  ByteCursor names;
};

bool read_string_table(platform::Handle file, std::uint64_t symbols, std::uint64_t symbol_count, StringTable& table) {
  if (symbols == 0) return true;
  const std::uint64_t offset = symbols + symbol_count * symbol_size;
  std::byte size_bytes[4];
  if (!platform::read_file(file, offset, size_bytes, sizeof size_bytes)) return false;
  const std::uint64_t size = ByteCursor(size_bytes).u32();
  if (size > max_names) return false;
  if (!read_block(file, offset, size, table.bytes)) return false;
  table.names = ByteCursor({table.bytes.data(), table.bytes.size()});
  return true;
}

// A section's name: up to 8 bytes in its header, or "/" and the decimal
// offset of the name in the string table. Empty when it cannot be found.
std::string_view section_name(const std::byte* field, const StringTable& table) {
  const auto* text = reinterpret_cast<const char*>(field);
  const std::string_view name(text, std::find(text, text + 8, '\0') - text);
  if (!name.starts_with('/')) return name;
  std::uint64_t offset = 0;
  const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), offset);
  if (error != std::errc{} || end != name.data() + name.size()) return {};
  ByteCursor entry = table.names.at(offset);
  const std::string_view long_name = entry.cstring();
  return entry.ok() ? long_name : std::string_view{};
}

}  // namespace

bool find_pe_debug_sections(platform::Handle file, SectionPlaces& places) {
  std::byte dos_bytes[dos_header_size];
  if (!platform::read_file(file, 0, dos_bytes, dos_header_size)) return false;
  ByteCursor dos(dos_bytes);
  if (dos.u16() != dos_magic) return false;
  const std::uint64_t pe_offset = dos.at(0x3C).u32();

  std::byte header_bytes[file_header_size];
  if (!platform::read_file(file, pe_offset, header_bytes, file_header_size)) return false;
  ByteCursor header(header_bytes);
  if (header.u32() != pe_magic) return false;
  header.u16();  // machine
  const std::uint64_t count = header.u16();
  header.u32();  // time stamp
  const std::uint64_t symbols = header.u32();
  const std::uint64_t symbol_count = header.u32();
  const std::uint64_t optional_header_size = header.u16();

  const std::uint64_t table_size = count * section_header_size;
  MappedBlock table;
  if (!read_block(file, pe_offset + file_header_size + optional_header_size, table_size, table)) return false;
  StringTable strings;
  if (!read_string_table(file, symbols, symbol_count, strings)) return false;

  for (std::uint64_t i = 0; i < count; ++i) {
    const std::byte* entry = table.data() + i * section_header_size;
    ByteCursor fields = ByteCursor({entry, section_header_size}).at(8);
    const std::uint64_t memory_size = fields.u32();
    fields.u32();  // address
    const std::uint64_t file_size = fields.u32();
    const std::uint64_t offset = fields.u32();
    // The file size is rounded up to the file alignment; the memory size is
    // the section's own, when given.
    const std::uint64_t size = memory_size != 0 ? std::min(memory_size, file_size) : file_size;
    if (offset != 0) places.add(section_name(entry, strings), offset, size);
  }
  return true;
}

}  // namespace console
