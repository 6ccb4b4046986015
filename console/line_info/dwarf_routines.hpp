// The routines of the debugging information (.debug_info with its
// abbreviations, the address-range index and the range lists), and an index
// of their code ranges built by one walk of every unit's entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/line_info/debug_sections.hpp"
#include "console/line_info/dwarf_units.hpp"
#include "console/line_info/mapped_memory.hpp"

namespace console::dwarf {

class RoutineIndex {
 public:
  // Walks the entries of every unit once and sorts the code ranges of their
  // routines; false when no memory can be had for the index, which then
  // knows no routine.
  bool build(const DebugSections& sections);

  // The recorded name of the routine that holds the code just before
  // `address` (a range that begins below it and ends at or above it): the
  // first such routine of the unit that the address-range index names for
  // that code, or of the first unit that has one with a name when it names
  // none. Empty when no routine matches or damaged data comes first.
  std::string_view find(const DebugSections& sections, std::uint64_t address) const;

 private:
  struct IndexedUnit {
    std::uint64_t offset, end;  // in .debug_info
    std::uint64_t damaged_at;   // offset of the first entry that cannot be read; none: all ones
  };
  struct Range {
    std::uint64_t begin, end;  // [begin, end) of code
    std::uint64_t entry;       // offset of the routine's entry in .debug_info
    std::uint64_t reach;       // the highest end of this range and those sorted before it
    std::size_t unit;          // in units_
    std::string_view name;     // the routine's recorded name, empty when unknown
  };

  static constexpr std::size_t all_units = ~std::size_t{0};

  bool index_unit(const DebugSections& sections, Unit& unit);
  // The range that holds the code just before `address` with the first entry
  // at or after `from`, in unit `unit` (of units_) or in any; null when there
  // is none.
  const Range* first_covering(std::uint64_t address, std::uint64_t from, std::size_t unit) const;

  MappedArray<IndexedUnit> units_;
  MappedArray<Range> ranges_;
  std::uint64_t first_damage_ = ~std::uint64_t{0};  // offset in .debug_info
  std::uint64_t max_ranges_ = 0;
  bool built_ = false;
};

}  // namespace console::dwarf
