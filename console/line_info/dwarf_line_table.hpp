// The line table (.debug_line): the row the lookup rule picks for an address,
// and the names in each unit's file table.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/line_info/debug_sections.hpp"

namespace console::dwarf {

struct LineRow {
  bool found = false;
  std::uint64_t unit_offset = 0;  // of the unit's header in .debug_line
  std::uint64_t file = 0;
  std::uint64_t line = 0;
};

// Scans the sequences of every unit in order. In each sequence whose first
// row is not above `address`, the last row strictly below it is the answer,
// once a row at or above it (the end of the sequence included) is reached.
// Nothing is found when damaged data comes before an answer.
LineRow find_line_row(const DebugSections& sections, std::uint64_t address);

// The include directory (empty for directory 0) and name of file `index` of
// the unit at `unit_offset`; false when the unit has no such entry.
bool file_entry(const DebugSections& sections, std::uint64_t unit_offset, std::uint64_t index,
                std::string_view& directory, std::string_view& name);

}  // namespace console::dwarf
