/*
 * Joins two independent searches, one for the source line and one for the routine, into one
 * Location.
 */
#include "console/line_info/line_info.hpp"

#include "console/line_info/dwarf_line_table.hpp"

namespace console {

bool has_line_information(const DebugSections& sections) {
  return !sections.line.empty() && !sections.info.empty() && !sections.abbrev.empty() && !sections.aranges.empty();
}

Location LineInformation::look_up(std::uint64_t address) {
  Location location;
  const dwarf::LineRow row = dwarf::find_line_row(sections_, address);
  if (row.found) {
    location.has_file = true;
    location.line = row.line;
    // The line number is kept even when its file entry cannot be read.
    if (!dwarf::file_entry(sections_, row.unit_offset, row.file, location.directory, location.file)) {
      location.directory = {};
      location.file = unknown_file;
    }
  }
  if (!indexed_) routines_.build(sections_);
  // Set even after a failed build, so that it is not tried again at each lookup.
  indexed_ = true;
  location.routine = routines_.find(sections_, address);
  return location;
}

Location look_up_location(const DebugSections& sections, std::uint64_t address) {
  return LineInformation(sections).look_up(address);
}

}  // namespace console
