// The record of an executable file's debugging sections, which the
// object-file readers fill and the DWARF reader reads, and the sections'
// names in the object files.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

// The debugging sections an executable file holds; an absent one is empty.
struct DebugSections {
  std::span<const std::byte> info, abbrev, line, aranges, str, line_str, ranges, rnglists, addr, str_offsets;
};

// The object-file name of each section, for the readers that find them; the
// names are held in the table, which start-up then does not relocate.
struct DebugSectionName {
  char name[20];
  std::span<const std::byte> DebugSections::*member;
};
inline constexpr DebugSectionName debug_section_names[] = {
    {".debug_info", &DebugSections::info},     {".debug_abbrev", &DebugSections::abbrev},
    {".debug_line", &DebugSections::line},     {".debug_aranges", &DebugSections::aranges},
    {".debug_str", &DebugSections::str},       {".debug_line_str", &DebugSections::line_str},
    {".debug_ranges", &DebugSections::ranges}, {".debug_rnglists", &DebugSections::rnglists},
    {".debug_addr", &DebugSections::addr},     {".debug_str_offsets", &DebugSections::str_offsets},
};

}  // namespace console
