#include "console/line_info/line_info.hpp"

#include "console/line_info/dwarf_line_table.hpp"
#include "console/line_info/dwarf_routines.hpp"

namespace console {

bool has_line_information(const DebugSections& sections) {
  return !sections.line.empty() && !sections.info.empty() && !sections.abbrev.empty() && !sections.aranges.empty();
}

Location look_up_location(const DebugSections& sections, std::uint64_t address) {
  Location location;
  const dwarf::LineRow row = dwarf::find_line_row(sections, address);
  if (row.found) {
    location.has_file = true;
    location.line = row.line;
    if (!dwarf::file_entry(sections, row.unit_offset, row.file, location.directory, location.file)) {
      location.directory = {};
      location.file = unknown_file;
    }
  }
  location.routine = dwarf::find_routine(sections, address);
  return location;
}

}  // namespace console
