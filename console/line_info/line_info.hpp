// The program's own DWARF line information (versions 2 to 5), decoded
// straight from the bytes of its debugging sections: where a code address
// lies in the source (routine, file, line).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace console {

// The debugging sections an executable file holds; an absent one is empty.
struct DebugSections {
  std::span<const std::byte> info, abbrev, line, aranges, str, line_str, ranges, rnglists, addr, str_offsets;
};

// The object-file name of each section, for the readers that find them.
struct DebugSectionName {
  std::string_view name;
  std::span<const std::byte> DebugSections::*member;
};
inline constexpr DebugSectionName debug_section_names[] = {
    {".debug_info", &DebugSections::info},     {".debug_abbrev", &DebugSections::abbrev},
    {".debug_line", &DebugSections::line},     {".debug_aranges", &DebugSections::aranges},
    {".debug_str", &DebugSections::str},       {".debug_line_str", &DebugSections::line_str},
    {".debug_ranges", &DebugSections::ranges}, {".debug_rnglists", &DebugSections::rnglists},
    {".debug_addr", &DebugSections::addr},     {".debug_str_offsets", &DebugSections::str_offsets},
};

// Whether the four parts a lookup needs are there: the line table, the
// routines, their abbreviations and the address-range index.
bool has_line_information(const DebugSections& sections);

// What the line information knows of an address. The texts point into the
// sections (or are constant).
struct Location {
  std::string_view routine;    // empty when unknown
  bool has_file = false;       // a line-table row covers the address
  std::string_view directory;  // the file's include directory, may be empty
  std::string_view file;
  std::uint64_t line = 0;  // 0: no line
};

inline constexpr std::string_view unknown_file = "(Unknown file)";

// The location of the code just before `address` (an address as linked; for a
// return address, the call): the last line-table row strictly below it, and
// the routine with a range from below it up to it. Damaged data gives nothing
// known for the part it damages.
Location look_up_location(const DebugSections& sections, std::uint64_t address);

}  // namespace console
