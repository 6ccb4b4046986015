/*
 * Decodes .debug_info unit by unit. A caller reads a unit's header, builds an Abbreviations from
 * the table offset and encoding found there, then reads the unit's own entry, which puts the bases
 * and base address into the Unit. Later entries are read in full or passed over with the same
 * table. An entry does not state its own size: its layout comes from the declaration that its code
 * names, so a value that cannot be read hides where the next entry starts.
 */
#include "console/line_info/dwarf_units.hpp"

#include <algorithm>

#include "console/line_info/dwarf_constants.hpp"

namespace console::dwarf {

bool read_unit_header(ByteCursor& section, const DebugSections& sections, Unit& unit, bool& skip) {
  skip = false;
  // Taken before take_unit moves the section on, so that offset and bytes start at the length
  // field, from where unit references count.
  unit.offset = section.offset();
  ByteCursor body = take_unit(section, unit.encoding.offset_size);
  if (!section.ok()) return false;
  unit.end = section.offset();
  unit.bytes = ByteCursor(sections.info.subspan(unit.offset, unit.end - unit.offset));
  unit.encoding.version = body.u16();
  if (!body.ok()) return false;
  if (unit.encoding.version < 2 || unit.encoding.version > 5) {
    // The section already stands past this unit, so a caller can go on with the next one.
    skip = true;
    return false;
  }
  // Version 5 puts a unit type and the address size before the abbreviation offset; earlier
  // versions put the address size after it.
  if (unit.encoding.version >= 5) {
    const std::uint8_t type = body.u8();
    unit.encoding.address_size = body.u8();
    unit.abbrev_offset = body.fixed(unit.encoding.offset_size);
    if (type == unit_skeleton || type == unit_split_compile) body.skip(8);  // unit id
    if (type == unit_type || type == unit_split_type)
      body.skip(8 + unit.encoding.offset_size);  // type signature and offset
  } else {
    unit.abbrev_offset = body.fixed(unit.encoding.offset_size);
    unit.encoding.address_size = body.u8();
  }
  // What is left of the body is entries. In a 32-bit version 4 unit the header takes 4 + 2 + 4 + 1
  // bytes, so the first entry is at 11.
  unit.first_entry = unit.end - unit.offset - body.left();
  return body.ok();
}

bool unit_holding(const DebugSections& sections, std::uint64_t offset, Unit& unit) {
  ByteCursor section(sections.info);
  while (!section.at_end()) {
    bool skip = false;
    unit = {};
    const bool read = read_unit_header(section, sections, unit, skip);
    // Without a readable length there is no way to the next unit. A skipped unit is passed, and an
    // offset inside it finds nothing.
    if (!read && !skip) return false;
    if (read && unit.offset <= offset && offset < unit.end) return true;
  }
  return false;
}

namespace {

// Moves past a tag, a children flag and the attribute list.
bool skip_declaration(ByteCursor& walk) {
  walk.uleb();
  walk.u8();
  for (;;) {
    const std::uint64_t attribute = walk.uleb();
    const std::uint64_t form = walk.uleb();
    // This form keeps its value in the declaration itself; left unread, it would be taken for the
    // next attribute.
    if (form == form_implicit_const) walk.sleb();
    if (!walk.ok()) return false;
    if (attribute == 0 && form == 0) return true;
  }
}

}  // namespace

Abbreviations::Abbreviations(std::span<const std::byte> section, std::uint64_t offset, const Encoding& encoding)
    : table_(ByteCursor(section).at(offset)) {
  ByteCursor walk = table_;
  for (;;) {
    const std::uint64_t code = walk.uleb();
    if (code == 0 || !walk.ok()) return;
    // The first declaration of a code wins. Positions are stored plus one so that 0 can mean
    // absent, and the bound keeps that sum within 32 bits.
    const bool indexed = code < index_.size() && index_[code] == 0 && walk.offset() < 0xFFFFFFFF;
    if (indexed) index_[code] = static_cast<std::uint32_t>(walk.offset() + 1);
    // The tag, the children flag, then (attribute, form) pairs up to (0, 0).
    // Only a routine with a first address or a range list has code.
    const bool routine = walk.uleb() == tag_subprogram;
    walk.u8();
    // The count starts at 1 for the code's own byte, which leaves 0 free to mark codes that cannot
    // be passed over.
    Passing passing{1, 0, Varying::none};
    bool passable = true, has_code = false;
    for (;;) {
      const std::uint64_t attribute = walk.uleb();
      const std::uint64_t form = walk.uleb();
      if (form == form_implicit_const) walk.sleb();
      // A declaration cut short stays in the index but gets no passing data, so its entries go to
      // read_entry, which fails on it.
      if (!walk.ok()) return;
      if (attribute == 0 && form == 0) break;
      has_code = has_code || attribute == at_low_pc || attribute == at_ranges;
      const int size = fixed_form_size(form, encoding);
      if (size >= 0) {
        passing.fixed += static_cast<std::uint32_t>(size);
        continue;
      }
      Varying varying = Varying::none;
      switch (form) {
        case form_string: varying = Varying::string; break;
        case form_block1: varying = Varying::block1; break;
        case form_udata:
        case form_sdata:
        case form_ref_udata:
        case form_strx:
        case form_addrx:
        case form_loclistx:
        case form_rnglistx:
        case form_gnu_addr_index:
        case form_gnu_str_index: varying = Varying::leb; break;
        case form_block:
        case form_exprloc: varying = Varying::leb_block; break;
        default: break;
      }
      // A second varying value would begin at a place that depends on the first one's length, so
      // such entries are left to read_entry, as are those with an unknown form.
      passable = passable && varying != Varying::none && passing.varying == Varying::none;
      passing.varying = varying;
      // With a 4-byte value, a string and a 2-byte value, varying_at is 5 and fixed ends at 7; a
      // string of 6 bytes with its terminator makes the entry 13 bytes.
      passing.varying_at = passing.fixed;
    }
    if (indexed && code < passing_.size() && passable && !(routine && has_code) && passing.fixed < 0xFFFFFF)
      passing_[code] = passing;
  }
}

bool Abbreviations::pass_over(ByteCursor& entries) const {
  const std::span<const std::byte> bytes = entries.rest();
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto code = std::to_integer<std::uint8_t>(bytes[at]);
    if (code == 0) {  // a null entry
      ++at;
      continue;
    }
    // A byte of 128 or more begins a longer code and lies beyond the table, so it stops the walk
    // too.
    if (code >= passing_.size() || passing_[code].fixed == 0) break;
    const Passing& passing = passing_[code];
    std::size_t size = passing.fixed;
    if (passing.varying != Varying::none) {
      // The value of varying size, as its own cursor reads it.
      ByteCursor value(bytes.subspan(std::min(bytes.size(), at + passing.varying_at)));
      switch (passing.varying) {
        case Varying::string: value.cstring(); break;
        case Varying::block1: value.skip(value.u8()); break;
        case Varying::leb: value.uleb(); break;
        case Varying::leb_block: value.skip(value.uleb()); break;
        case Varying::none: break;
      }
      size += value.offset();
      // One more than all the bytes, so that the check below treats a failed value as running past
      // the end.
      if (!value.ok()) size = bytes.size() + 1;
    }
    // Comparing with the bytes left, not adding to the position, cannot overflow.
    if (size > bytes.size() - at) {
      entries.skip(at);
      return false;
    }
    at += size;
  }
  entries.skip(at);
  return true;
}

ByteCursor Abbreviations::find(std::uint64_t code) const {
  // The constructor has walked the same table, so a small code missing from the index is not
  // searched for again.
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
  // The failed cursor makes read_entry return false at its first check of the declaration.
  none.fail();
  return none;
}

bool read_entry(ByteCursor& entries, const Abbreviations& abbreviations, Unit& unit, bool unit_entry, Entry& entry) {
  entry = {};
  const std::uint64_t code = entries.uleb();
  if (!entries.ok()) return false;
  // A null entry has no declaration and no values; its tag stays 0.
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
    // Values of attributes that are not kept are read as well, because this is what moves the
    // cursor to the next value.
    if (!read_form(entries, form, implicit, unit.encoding, value)) return false;
    switch (attribute) {
      case at_name: entry.has_name = true, entry.name = value; break;
      case at_low_pc: entry.has_low = true, entry.low = value; break;
      case at_high_pc: entry.has_high = true, entry.high = value; break;
      case at_ranges: entry.has_ranges = true, entry.ranges = value; break;
      case at_specification:
      case at_abstract_origin: entry.has_origin = true, entry.origin = value; break;
      case at_str_offsets_base:
        // Only the unit's own entry may set bases; the same attribute on another entry is ignored.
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

bool read_unit_entry(const DebugSections& sections, const Abbreviations& abbreviations, Unit& unit,
                     ByteCursor& entries) {
  entries = unit.bytes.at(unit.first_entry);
  Entry entry;
  if (!read_entry(entries, abbreviations, unit, true, entry)) return false;
  // Resolved only after the whole entry is read, since the address may be an index that needs a
  // base given by a later attribute.
  if (entry.has_low && !attribute_address(entry.low, sections, unit.encoding, unit.bases, unit.base_address))
    unit.base_address = 0;
  return true;
}

}  // namespace console::dwarf
