#include "console/line_info/pe_sections.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/mapped_memory.hpp"
#include "console/platform/files.hpp"
#include "console/platform/pe_layout.hpp"

namespace console {

namespace {

constexpr std::uint64_t max_names = 1 << 24;  // beyond this the file is damaged

// The string table after the symbol table, where names longer than 8 bytes
// live; it begins with its own size. Empty when the file has none.
struct StringTable {
  MappedBlock bytes;
  ByteCursor names;
};

bool read_string_table(platform::Handle file, std::uint64_t symbols, std::uint64_t symbol_count, StringTable& table) {
  if (symbols == 0) return true;
  const std::uint64_t offset = symbols + symbol_count * pe::symbol_size;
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
  const std::string_view name(text, std::find(text, text + pe::section_name_size, '\0'));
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
  std::byte dos_bytes[pe::dos_header_size];
  if (!platform::read_file(file, 0, dos_bytes, pe::dos_header_size)) return false;
  const ByteCursor dos(dos_bytes);
  if (dos.at(0).u16() != pe::dos_magic) return false;
  const std::uint64_t pe_offset = dos.at(pe::dos_pe_header_offset).u32();

  std::byte header_bytes[pe::pe_header_size];
  if (!platform::read_file(file, pe_offset, header_bytes, pe::pe_header_size)) return false;
  const ByteCursor header(header_bytes);
  if (header.at(0).u32() != pe::pe_magic) return false;
  const std::uint64_t count = header.at(pe::pe_section_count).u16();
  const std::uint64_t symbols = header.at(pe::pe_symbol_table).u32();
  const std::uint64_t symbol_count = header.at(pe::pe_symbol_count).u32();
  const std::uint64_t optional_header_size = header.at(pe::pe_optional_header_size).u16();

  const std::uint64_t table_size = count * pe::section_header_size;
  MappedBlock table;
  if (!read_block(file, pe_offset + pe::pe_header_size + optional_header_size, table_size, table)) return false;
  StringTable strings;
  if (!read_string_table(file, symbols, symbol_count, strings)) return false;

  for (std::uint64_t i = 0; i < count; ++i) {
    const std::byte* entry = table.data() + i * pe::section_header_size;
    const ByteCursor fields({entry, pe::section_header_size});
    const std::uint64_t memory_size = fields.at(pe::section_memory_size).u32();
    const std::uint64_t file_size = fields.at(pe::section_file_size).u32();
    const std::uint64_t offset = fields.at(pe::section_file_offset).u32();
    // The file size is rounded up to the file alignment; the memory size is
    // the section's own, when given.
    const std::uint64_t size = memory_size != 0 ? std::min(memory_size, file_size) : file_size;
    if (offset != 0) places.add(section_name(entry, strings), offset, size);
  }
  return true;
}

}  // namespace console
