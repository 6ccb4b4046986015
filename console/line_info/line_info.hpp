// The program's own DWARF line information (versions 2 to 5, 32- and 64-bit),
// decoded straight from the bytes of its debugging sections: where a code
// address lies in the source (routine, file, line).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/line_info/debug_sections.hpp"
#include "console/line_info/dwarf_routines.hpp"

namespace console {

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

// Lookups in one set of sections, which must outlive it. The index of the
// routines' code ranges is built at the first lookup, in memory that is not
// the heap; no lookup allocates from the heap.
class LineInformation {
 public:
  constexpr explicit LineInformation(const DebugSections& sections) : sections_(sections) {}

  // The location of the code just before `address` (an address as linked;
  // for a return address, the call): the last line-table row strictly below
  // it, and the routine with a range from below it up to it. Damaged data
  // gives nothing known for the part it damages.
  Location look_up(std::uint64_t address);

 private:
  DebugSections sections_;
  dwarf::RoutineIndex routines_;
  bool indexed_ = false;
};

// One lookup, as LineInformation::look_up makes it.
Location look_up_location(const DebugSections& sections, std::uint64_t address);

}  // namespace console
