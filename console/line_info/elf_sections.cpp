#include "console/line_info/elf_sections.hpp"

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/mapped_memory.hpp"
#include "console/platform/files.hpp"

namespace console {

namespace {

constexpr std::size_t header_size = 64, section_header_size = 64;
constexpr std::uint32_t type_nobits = 8;
constexpr std::uint64_t flag_compressed = 0x800;
constexpr std::uint16_t extended_index = 0xFFFF;
// Bounds of what any real file holds; beyond them the file is damaged.
constexpr std::uint64_t max_sections = 1 << 16, max_names = 1 << 24;

struct SectionHeader {
  std::uint32_t name = 0, type = 0, link = 0;
  std::uint64_t flags = 0, offset = 0, size = 0;
};

SectionHeader read_section_header(ByteCursor entry) {
  SectionHeader header;
  header.name = entry.u32();
  header.type = entry.u32();
  header.flags = entry.u64();
  entry.u64();  // address
  header.offset = entry.u64();
  header.size = entry.u64();
  header.link = entry.u32();
  return header;
}

}  // namespace

bool find_elf_debug_sections(platform::Handle file, SectionPlaces& places) {
  std::byte header_bytes[header_size];
  if (!platform::read_file(file, 0, header_bytes, header_size)) return false;
  ByteCursor header(header_bytes);
  // The first four bytes are 7F 45 4C 46, read here as one little-endian number.
  if (header.u32() != 0x464C457F || header.u8() != 2 /* 64-bit */ || header.u8() != 1 /* little-endian */) return false;
  ByteCursor fields = header.at(0x28);
  const std::uint64_t table_offset = fields.u64();
  fields = header.at(0x3A);
  const std::uint16_t entry_size = fields.u16();
  std::uint64_t count = fields.u16();
  std::uint64_t names_index = fields.u16();
  // With the entry size fixed at 64, entry i can be found at i * 64 in the table.
  if (table_offset == 0 || entry_size != section_header_size) return false;

  // Large counts live in the first section header.
  if (count == 0 || names_index == extended_index) {
    std::byte first_bytes[section_header_size];
    if (!platform::read_file(file, table_offset, first_bytes, section_header_size)) return false;
    const SectionHeader first = read_section_header(ByteCursor(first_bytes));
    // A count of 0 means the real one is in the first header's size field; an index of 0xFFFF
    // means the real one is in its link field.
    if (count == 0) count = first.size;
    if (names_index == extended_index) names_index = first.link;
  }
  // At most 65536 headers of 64 bytes keeps the table within 4 MiB, and the name table's own
  // header is sure to lie inside it.
  if (count > max_sections || names_index >= count) return false;

  MappedBlock table;
  if (!read_block(file, table_offset, count * entry_size, table)) return false;
  const ByteCursor entries({table.data(), table.size()});
  const SectionHeader names_header = read_section_header(entries.at(names_index * entry_size));
  if (names_header.size > max_names) return false;
  MappedBlock names;
  if (!read_block(file, names_header.offset, names_header.size, names)) return false;
  const ByteCursor name_table({names.data(), names.size()});

  for (std::uint64_t i = 0; i < count; ++i) {
    const SectionHeader section = read_section_header(entries.at(i * entry_size));
    ByteCursor name = name_table.at(section.name);
    const std::string_view text = name.cstring();
    // A name that starts outside the table or has no terminator fails its cursor, and just that
    // section is left out.
    if (name.ok() && section.type != type_nobits && (section.flags & flag_compressed) == 0)
      places.add(text, section.offset, section.size);
  }
  return true;
}

}  // namespace console
