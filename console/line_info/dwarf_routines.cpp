#include "console/line_info/dwarf_routines.hpp"

#include <array>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/dwarf_forms.hpp"

namespace console::dwarf {

namespace {

enum : std::uint64_t {
  tag_subprogram = 0x2e,
  at_name = 0x03,
  at_low_pc = 0x11,
  at_high_pc = 0x12,
  at_abstract_origin = 0x31,
  at_specification = 0x47,
  at_ranges = 0x55,
  at_str_offsets_base = 0x72,
  at_addr_base = 0x73,
  at_rnglists_base = 0x74,
  form_implicit_const = 0x21,
};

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
bool read_unit_header(ByteCursor& section, const DebugSections& sections, Unit& unit, bool& skip) {
  skip = false;
  unit.offset = section.offset();
  ByteCursor body = take_unit(section, unit.encoding.offset_size);
  if (!section.ok()) return false;
  unit.end = section.offset();
  unit.bytes = ByteCursor(sections.info.subspan(unit.offset, unit.end - unit.offset));
  unit.encoding.version = body.u16();
  if (!body.ok()) return false;
  if (unit.encoding.version < 2 || unit.encoding.version > 5) {
    skip = true;
    return false;
  }
  if (unit.encoding.version >= 5) {
    const std::uint8_t type = body.u8();
    unit.encoding.address_size = body.u8();
    unit.abbrev_offset = body.fixed(unit.encoding.offset_size);
    if (type == 4 || type == 5) body.skip(8);                              // unit id
    if (type == 2 || type == 6) body.skip(8 + unit.encoding.offset_size);  // type signature and offset
  } else {
    unit.abbrev_offset = body.fixed(unit.encoding.offset_size);
    unit.encoding.address_size = body.u8();
  }
  unit.first_entry = unit.end - unit.offset - body.left();
  return body.ok();
}

// The abbreviations of one unit, with an index of the small codes.
class Abbreviations {
 public:
  Abbreviations(std::span<const std::byte> section, std::uint64_t offset) : table_(ByteCursor(section).at(offset)) {
    ByteCursor walk = table_;
    for (;;) {
      const std::uint64_t code = walk.uleb();
      if (code == 0 || !walk.ok()) return;
      if (code < index_.size() && index_[code] == 0 && walk.offset() < 0xFFFFFFFF)
        index_[code] = static_cast<std::uint32_t>(walk.offset() + 1);
      if (!skip_declaration(walk)) return;
    }
  }

  // A cursor at the tag of the abbreviation `code`; failed when there is none.
  ByteCursor find(std::uint64_t code) const {
    if (code < index_.size()) {
      if (index_[code] != 0) return table_.at(index_[code] - 1);
    } else {
      ByteCursor walk = table_;
      for (;;) {
        const std::uint64_t found = walk.uleb();
        if (found == 0 || !walk.ok()) break;
        if (found == code) return walk;
        if (!skip_declaration(walk)) break;
      }
    }
    ByteCursor none;
    none.fail();
    return none;
  }

 private:
  // Moves past a tag, a children flag and the attribute list.
  static bool skip_declaration(ByteCursor& walk) {
    walk.uleb();
    walk.u8();
    for (;;) {
      const std::uint64_t attribute = walk.uleb();
      const std::uint64_t form = walk.uleb();
      if (form == form_implicit_const) walk.sleb();
      if (!walk.ok()) return false;
      if (attribute == 0 && form == 0) return true;
    }
  }

  ByteCursor table_;
  std::array<std::uint32_t, 256> index_{};  // position + 1 of each code's tag
};

// The attributes of one entry that the routine search uses.
struct Entry {
  std::uint64_t tag = 0;
  bool has_name = false, has_low = false, has_high = false, has_ranges = false, has_origin = false;
  FormValue name, low, high, ranges, origin;
};

// Reads the entry at the front of `entries`; false on damaged data. A null
// entry (which ends a list of children) has tag 0.
bool read_entry(ByteCursor& entries, const Abbreviations& abbreviations, Unit& unit, bool unit_entry, Entry& entry) {
  entry = {};
  const std::uint64_t code = entries.uleb();
  if (!entries.ok()) return false;
  if (code == 0) return true;
  ByteCursor declaration = abbreviations.find(code);
  entry.tag = declaration.uleb();
  declaration.u8();  // has children
  for (;;) {
    const std::uint64_t attribute = declaration.uleb();
    const std::uint64_t form = declaration.uleb();
    const std::int64_t implicit = form == form_implicit_const ? declaration.sleb() : 0;
    if (!declaration.ok()) return false;
    if (attribute == 0 && form == 0) return true;
    FormValue value;
    if (!read_form(entries, form, implicit, unit.encoding, value)) return false;
    switch (attribute) {
      case at_name: entry.has_name = true, entry.name = value; break;
      case at_low_pc: entry.has_low = true, entry.low = value; break;
      case at_high_pc: entry.has_high = true, entry.high = value; break;
      case at_ranges: entry.has_ranges = true, entry.ranges = value; break;
      case at_specification:
      case at_abstract_origin: entry.has_origin = true, entry.origin = value; break;
      case at_str_offsets_base:
        if (unit_entry) unit.bases.str_offsets = value.number, unit.bases.has_str_offsets = true;
        break;
      case at_addr_base:
        if (unit_entry) unit.bases.addr = value.number, unit.bases.has_addr = true;
        break;
      case at_rnglists_base:
        if (unit_entry) unit.bases.rnglists = value.number;
        break;
      default: break;
    }
  }
}

// Reads the unit's own entry, which gives the bases and the base address of
// its range lists, and leaves `entries` at the first entry after it.
bool read_unit_entry(const DebugSections& sections, const Abbreviations& abbreviations, Unit& unit,
                     ByteCursor& entries) {
  entries = unit.bytes.at(unit.first_entry);
  Entry entry;
  if (!read_entry(entries, abbreviations, unit, true, entry)) return false;
  if (entry.has_low && !attribute_address(entry.low, sections, unit.encoding, unit.bases, unit.base_address))
    unit.base_address = 0;
  return true;
}

// Whether [begin, end) holds the code just before `address`.
bool holds_code_before(std::uint64_t address, std::uint64_t begin, std::uint64_t end) {
  return begin < address && address <= end;
}

// DWARF 2 to 4 range lists (.debug_ranges).
bool ranges_cover(const DebugSections& sections, const Unit& unit, std::uint64_t offset, std::uint64_t address) {
  ByteCursor list = ByteCursor(sections.ranges).at(offset);
  const std::uint8_t size = unit.encoding.address_size;
  const std::uint64_t all_ones = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
  std::uint64_t base = unit.base_address;
  while (list.ok()) {
    const std::uint64_t begin = list.fixed(size);
    const std::uint64_t end = list.fixed(size);
    if (!list.ok() || (begin == 0 && end == 0)) return false;
    if (begin == all_ones) {
      base = end;
    } else if (holds_code_before(address, base + begin, base + end)) {
      return true;
    }
  }
  return false;
}

// DWARF 5 range lists (.debug_rnglists).
bool rnglists_cover(const DebugSections& sections, const Unit& unit, std::uint64_t offset, std::uint64_t address) {
  enum : std::uint8_t {
    end_of_list,
    base_addressx,
    startx_endx,
    startx_length,
    offset_pair,
    base_address,
    start_end,
    start_length
  };
  ByteCursor list = ByteCursor(sections.rnglists).at(offset);
  const std::uint8_t size = unit.encoding.address_size;
  std::uint64_t base = unit.base_address;
  auto indexed = [&](std::uint64_t index, std::uint64_t& value) {
    return attribute_address({FormKind::address_index, index, {}}, sections, unit.encoding, unit.bases, value);
  };
  while (list.ok()) {
    std::uint64_t begin = 0, end = 0;
    switch (list.u8()) {
      case end_of_list: return false;
      case base_addressx:
        if (!indexed(list.uleb(), base)) return false;
        continue;
      case base_address: base = list.fixed(size); continue;
      case startx_endx:
        if (!indexed(list.uleb(), begin) || !indexed(list.uleb(), end)) return false;
        break;
      case startx_length:
        if (!indexed(list.uleb(), begin)) return false;
        end = begin + list.uleb();
        break;
      case offset_pair:
        begin = base + list.uleb();
        end = base + list.uleb();
        break;
      case start_end:
        begin = list.fixed(size);
        end = list.fixed(size);
        break;
      case start_length:
        begin = list.fixed(size);
        end = begin + list.uleb();
        break;
      default: return false;
    }
    if (list.ok() && holds_code_before(address, begin, end)) return true;
  }
  return false;
}

bool entry_covers(const DebugSections& sections, const Unit& unit, const Entry& entry, std::uint64_t address) {
  if (entry.has_ranges) {
    if (unit.encoding.version < 5) return ranges_cover(sections, unit, entry.ranges.number, address);
    std::uint64_t offset = entry.ranges.number;
    if (entry.ranges.kind == FormKind::range_list_index) {
      if (offset >= (std::uint64_t{1} << 56)) return false;
      ByteCursor slot = ByteCursor(sections.rnglists).at(unit.bases.rnglists);
      slot.skip(offset * unit.encoding.offset_size);
      offset = unit.bases.rnglists + slot.fixed(unit.encoding.offset_size);
      if (!slot.ok()) return false;
    }
    return rnglists_cover(sections, unit, offset, address);
  }
  std::uint64_t low = 0, high = 0;
  if (!entry.has_low || !entry.has_high || !attribute_address(entry.low, sections, unit.encoding, unit.bases, low))
    return false;
  if (entry.high.kind == FormKind::constant) {
    high = low + entry.high.number;  // an offset from the first address
  } else if (!attribute_address(entry.high, sections, unit.encoding, unit.bases, high)) {
    return false;
  }
  return holds_code_before(address, low, high);
}

// Finds the unit that holds `offset` of .debug_info.
bool unit_holding(const DebugSections& sections, std::uint64_t offset, Unit& unit) {
  ByteCursor section(sections.info);
  while (!section.at_end()) {
    bool skip = false;
    unit = {};
    const bool read = read_unit_header(section, sections, unit, skip);
    if (!read && !skip) return false;
    if (read && unit.offset <= offset && offset < unit.end) return true;
  }
  return false;
}

// The name of a routine entry, through the declaration or the abstract
// instance it refers to when it has none of its own.
std::string_view routine_name(const DebugSections& sections, Unit unit, Entry entry) {
  for (int hop = 0; hop < 8; ++hop) {
    std::string_view name;
    if (entry.has_name) return attribute_string(entry.name, sections, unit.encoding, unit.bases, name) ? name : "";
    if (!entry.has_origin) return {};
    std::uint64_t offset = entry.origin.number;
    if (entry.origin.kind == FormKind::info_reference) {
      Unit holder;
      if (!unit_holding(sections, offset, holder)) return {};
      const Abbreviations abbreviations(sections.abbrev, holder.abbrev_offset);
      ByteCursor entries;
      if (!read_unit_entry(sections, abbreviations, holder, entries)) return {};
      unit = holder;
      offset -= unit.offset;
    } else if (entry.origin.kind != FormKind::unit_reference) {
      return {};
    }
    const Abbreviations abbreviations(sections.abbrev, unit.abbrev_offset);
    ByteCursor at = unit.bytes.at(offset);
    if (!read_entry(at, abbreviations, unit, false, entry)) return {};
  }
  return {};
}

// Searches one unit's routines; `damaged` turns true on damaged data.
std::string_view routine_in_unit(const DebugSections& sections, Unit& unit, std::uint64_t address, bool& damaged) {
  const Abbreviations abbreviations(sections.abbrev, unit.abbrev_offset);
  ByteCursor entries;
  if (!read_unit_entry(sections, abbreviations, unit, entries)) {
    damaged = true;
    return {};
  }
  while (!entries.at_end()) {
    Entry entry;
    if (!read_entry(entries, abbreviations, unit, false, entry)) {
      damaged = true;
      return {};
    }
    if (entry.tag == tag_subprogram && entry_covers(sections, unit, entry, address))
      return routine_name(sections, unit, entry);
  }
  return {};
}

// The .debug_info offset of the unit whose address range holds the code just
// before `address`.
bool unit_from_address_ranges(std::span<const std::byte> aranges, std::uint64_t address, std::uint64_t& unit) {
  ByteCursor section(aranges);
  while (!section.at_end()) {
    const std::size_t set_start = section.offset();
    std::uint8_t offset_size = 4;
    ByteCursor set = take_unit(section, offset_size);
    const std::uint16_t version = set.u16();
    const std::uint64_t info_offset = set.fixed(offset_size);
    const std::uint8_t address_size = set.u8();
    const std::uint8_t segment_size = set.u8();
    if (!section.ok()) return false;
    if (!set.ok() || version != 2 || segment_size != 0 || address_size == 0 || address_size > 8) continue;
    // The tuples start at a multiple of twice the address size from the set's start.
    const std::size_t header = section.offset() - set_start - set.left();
    const std::size_t tuple = 2u * address_size;
    set.skip((tuple - header % tuple) % tuple);
    while (set.ok()) {
      const std::uint64_t start = set.fixed(address_size);
      const std::uint64_t length = set.fixed(address_size);
      if (!set.ok() || (start == 0 && length == 0)) break;
      if (holds_code_before(address, start, start + length)) {
        unit = info_offset;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::string_view find_routine(const DebugSections& sections, std::uint64_t address) {
  std::uint64_t named = 0;
  const bool has_named = unit_from_address_ranges(sections.aranges, address, named);
  ByteCursor section = ByteCursor(sections.info).at(has_named ? named : 0);
  while (!section.at_end()) {
    Unit unit;
    bool skip = false;
    if (!read_unit_header(section, sections, unit, skip)) {
      if (skip && !has_named) continue;
      return {};
    }
    bool damaged = false;
    const std::string_view name = routine_in_unit(sections, unit, address, damaged);
    if (has_named || damaged || !name.empty()) return damaged ? std::string_view{} : name;
  }
  return {};
}

}  // namespace console::dwarf
