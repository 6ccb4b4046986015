// The units of .debug_info and their entries: unit headers, each unit's
// abbreviations, and the attributes of an entry that the routine search uses.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/debug_sections.hpp"
#include "console/line_info/dwarf_forms.hpp"

namespace console::dwarf {

// One unit of .debug_info.
struct Unit {
  ByteCursor bytes;                   // the whole unit, header included: unit references count from its start
  std::uint64_t offset = 0, end = 0;  // in the section
  Encoding encoding;
  std::uint64_t abbrev_offset = 0;
  std::uint64_t first_entry = 0;  // in `bytes`
  UnitBases bases;
  std::uint64_t base_address = 0;
};

// Reads the header of the unit at the front of `section`, which moves past
// it. False when it cannot be read; `skip` tells whether the next unit can
// still be reached (a version this reader does not know).
bool read_unit_header(ByteCursor& section, const DebugSections& sections, Unit& unit, bool& skip);

// Finds the unit that holds `offset` of .debug_info.
bool unit_holding(const DebugSections& sections, std::uint64_t offset, Unit& unit);

// The abbreviations of one unit, with an index of the small codes that also
// tells which entries can be passed over in one step.
class Abbreviations {
 public:
  Abbreviations(std::span<const std::byte> section, std::uint64_t offset, const Encoding& encoding);

  // A cursor at the tag of the abbreviation `code`; failed when there is none.
  ByteCursor find(std::uint64_t code) const;

  // Moves `entries` past the entries from its position on that are no
  // routine with code and whose values all have fixed sizes but one at most,
  // each in one step; false, with `entries` at the entry that runs past the
  // end, on damaged data.
  bool pass_over(ByteCursor& entries) const;

 private:
  // How the size of the one value of varying size is found.
  enum class Varying : std::uint8_t { none, string, block1, leb, leb_block };

  // An abbreviation with a one-byte code, as an entry of it is passed over.
  struct Passing {
    std::uint32_t fixed = 0;       // bytes of fixed size, the code included; 0: cannot be passed over
    std::uint32_t varying_at = 0;  // where the value of varying size begins
    Varying varying = Varying::none;
  };

  ByteCursor table_;
  std::array<std::uint32_t, 256> index_{};  // position + 1 of each small code's tag
  std::array<Passing, 128> passing_{};
};

// The attributes of one entry that the routine search uses.
struct Entry {
  std::uint64_t tag = 0;
  bool has_name = false, has_low = false, has_high = false, has_ranges = false, has_origin = false;
  FormValue name, low, high, ranges, origin;
};

// Reads the entry at the front of `entries`; false on damaged data. A null
// entry (which ends a list of children) has tag 0. The unit's own entry
// (`unit_entry`) also gives the unit its bases.
bool read_entry(ByteCursor& entries, const Abbreviations& abbreviations, Unit& unit, bool unit_entry, Entry& entry);

// Reads the unit's own entry, which gives the bases and the base address of
// its range lists, and leaves `entries` at the first entry after it.
bool read_unit_entry(const DebugSections& sections, const Abbreviations& abbreviations, Unit& unit,
                     ByteCursor& entries);

}  // namespace console::dwarf
