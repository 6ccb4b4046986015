/*
 * Decodes DWARF values in two stages. Reading a form consumes its bytes from the caller's cursor
 * and labels the result with a kind, without looking into another section. The string and address
 * functions later follow that label into the section it refers to, using the unit's bases where
 * the value is an index. Taking the unit comes before both, because it yields the offset size that
 * the encoding needs to measure offset-sized forms. No state is kept here between calls; a failed
 * read shows in the cursor's own status.
 */
#include "console/line_info/dwarf_forms.hpp"

#include "console/line_info/dwarf_constants.hpp"

namespace console::dwarf {

namespace {

// Indexes at or above this cannot lie in any section; checked before scaling.
constexpr std::uint64_t max_index = std::uint64_t{1} << 56;

// The cursor is held by reference and the number is read while the arguments are evaluated, so
// ok() already covers that read. `value` is overwritten even when the result is false.
bool set(FormValue& value, FormKind kind, std::uint64_t number, const ByteCursor& cursor) {
  value = {kind, number, {}};
  return cursor.ok();
}

// The size of an address, or -1 for one that no value can have.
int address_bytes(const Encoding& encoding) {
  return encoding.address_size >= 1 && encoding.address_size <= 8 ? encoding.address_size : -1;
}

}  // namespace

ByteCursor take_unit(ByteCursor& section, std::uint8_t& offset_size) {
  std::uint64_t length = section.u32();
  offset_size = 4;
  // All ones is no length but the mark of 64-bit DWARF, with the real length in the next eight
  // bytes. A first word of 0x2A instead means 42 bytes follow, with 4-byte offsets. The values
  // from 0xFFFFFFF0 to 0xFFFFFFFE are reserved.
  if (length == 0xFFFFFFFF) {
    length = section.u64();
    offset_size = 8;
  } else if (length >= 0xFFFFFFF0) {
    section.fail();
  }
  return section.take(length);
}

int fixed_form_size(std::uint64_t form, const Encoding& encoding) {
  switch (form) {
    // Neither takes bytes in the entry: the form itself means true, or the abbreviation holds the
    // constant.
    case form_flag_present:
    case form_implicit_const: return 0;
    case form_data1:
    case form_flag:
    case form_ref1:
    case form_strx1:
    case form_addrx1: return 1;
    case form_data2:
    case form_ref2:
    case form_strx2:
    case form_addrx2: return 2;
    case form_strx3:
    case form_addrx3: return 3;
    case form_data4:
    case form_ref4:
    case form_strx4:
    case form_addrx4:
    case form_ref_sup4: return 4;
    case form_data8:
    case form_ref8:
    case form_ref_sig8:
    case form_ref_sup8: return 8;
    case form_data16: return 16;
    // The answer can be -1 here too, when the unit declares an address size of 0 or more than 8.
    case form_addr: return address_bytes(encoding);
    case form_strp:
    case form_line_strp:
    case form_sec_offset:
    case form_strp_sup:
    case form_gnu_ref_alt:
    // These follow the unit's offset size, so the same form takes 4 bytes in one unit and 8 in a
    // 64-bit one.
    case form_gnu_strp_alt: return encoding.offset_size;
    // DWARF 2 sized these as addresses, later versions as offsets.
    case form_ref_addr: return encoding.version <= 2 ? address_bytes(encoding) : encoding.offset_size;
    // Covers strings, blocks, LEB128 numbers and the indirect form, whose sizes depend on the
    // data, as well as unknown forms.
    default: return -1;
  }
}

bool read_form(ByteCursor& cursor, std::uint64_t form, std::int64_t implicit, const Encoding& encoding,
               FormValue& value) {
  // A size of -1 turns into the largest size_t. The cases below use `size` just for forms with a
  // fixed size, so that happens there only for an address whose declared size is out of range.
  const auto size = static_cast<std::size_t>(fixed_form_size(form, encoding));
  switch (form) {
    case form_addr: return set(value, FormKind::address, cursor.fixed(size), cursor);
    case form_addrx1:
    case form_addrx2:
    case form_addrx3:
    case form_addrx4: return set(value, FormKind::address_index, cursor.fixed(size), cursor);
    case form_addrx:
    case form_gnu_addr_index: return set(value, FormKind::address_index, cursor.uleb(), cursor);
    case form_data1:
    case form_flag:
    case form_data2:
    case form_data4:
    case form_data8: return set(value, FormKind::constant, cursor.fixed(size), cursor);
    case form_udata: return set(value, FormKind::constant, cursor.uleb(), cursor);
    // A negative number is kept as its two's complement, so -1 is stored as 2^64 - 1. Converting
    // back to a signed type, or adding with wraparound, restores its meaning.
    case form_sdata: return set(value, FormKind::constant, static_cast<std::uint64_t>(cursor.sleb()), cursor);
    case form_implicit_const: return set(value, FormKind::constant, static_cast<std::uint64_t>(implicit), cursor);
    case form_flag_present: return set(value, FormKind::constant, 1, cursor);
    // The text is a view and owns no bytes, so the section must outlive the value.
    case form_string: value = {FormKind::string, 0, cursor.cstring()}; return cursor.ok();
    case form_strp: return set(value, FormKind::string_offset, cursor.fixed(size), cursor);
    case form_line_strp: return set(value, FormKind::line_string_offset, cursor.fixed(size), cursor);
    case form_strx1:
    case form_strx2:
    case form_strx3:
    case form_strx4: return set(value, FormKind::string_index, cursor.fixed(size), cursor);
    case form_strx:
    case form_gnu_str_index: return set(value, FormKind::string_index, cursor.uleb(), cursor);
    case form_ref1:
    case form_ref2:
    case form_ref4:
    case form_ref8: return set(value, FormKind::unit_reference, cursor.fixed(size), cursor);
    case form_ref_udata: return set(value, FormKind::unit_reference, cursor.uleb(), cursor);
    case form_ref_addr: return set(value, FormKind::info_reference, cursor.fixed(size), cursor);
    case form_sec_offset: return set(value, FormKind::section_offset, cursor.fixed(size), cursor);
    case form_rnglistx: return set(value, FormKind::range_list_index, cursor.uleb(), cursor);
    // Values of kind `other` must still be consumed, or the next attribute would be read from the
    // wrong place. The string and address functions refuse them.
    case form_loclistx: return set(value, FormKind::other, cursor.uleb(), cursor);
    case form_strp_sup:
    case form_gnu_ref_alt:
    case form_gnu_strp_alt:
    case form_ref_sup4:
    case form_ref_sup8:
    case form_ref_sig8: return set(value, FormKind::other, cursor.fixed(size), cursor);
    // Sixteen bytes do not fit in `number`, so they are passed over and 0 is stored.
    case form_data16: cursor.skip(size); return set(value, FormKind::other, 0, cursor);
    // The length is read first, which moves the cursor to the contents that are then skipped. A
    // length byte of 3 thus consumes 4 bytes in all.
    case form_block1: cursor.skip(cursor.fixed(1)); return set(value, FormKind::other, 0, cursor);
    case form_block2: cursor.skip(cursor.fixed(2)); return set(value, FormKind::other, 0, cursor);
    case form_block4: cursor.skip(cursor.fixed(4)); return set(value, FormKind::other, 0, cursor);
    case form_block:
    case form_exprloc: cursor.skip(cursor.uleb()); return set(value, FormKind::other, 0, cursor);
    case form_indirect: {
      const std::uint64_t actual = cursor.uleb();
      // An indirect form naming itself again would never end.
      if (actual == form_indirect || actual == form_implicit_const) return false;
      return read_form(cursor, actual, implicit, encoding, value);
    }
    default: return false;
  }
}

// `text` is assigned even when the read fails, so it has meaning only after a true result.
bool string_at(std::span<const std::byte> section, std::uint64_t offset, std::string_view& text) {
  ByteCursor cursor = ByteCursor(section).at(offset);
  text = cursor.cstring();
  return cursor.ok();
}

bool attribute_string(const FormValue& value, const DebugSections& sections, const Encoding& encoding,
                      const UnitBases& bases, std::string_view& text) {
  switch (value.kind) {
    case FormKind::string: text = value.text; return true;
    case FormKind::string_offset: return string_at(sections.str, value.number, text);
    case FormKind::line_string_offset: return string_at(sections.line_str, value.number, text);
    case FormKind::string_index: {
      // Without a base the index has no starting point. The file-table reader passes empty bases,
      // so an indexed path there ends in false.
      if (!bases.has_str_offsets || value.number >= max_index) return false;
      ByteCursor entry = ByteCursor(sections.str_offsets).at(bases.str_offsets);
      // Two lookups are needed: the entry holds an offset, and the text lies at that offset in
      // .debug_str. With a base of 8, 4-byte offsets and index 3, the entry is at 8 + 12 = 20.
      entry.skip(value.number * encoding.offset_size);
      const std::uint64_t offset = entry.fixed(encoding.offset_size);
      return entry.ok() && string_at(sections.str, offset, text);
    }
    default: return false;
  }
}

bool attribute_address(const FormValue& value, const DebugSections& sections, const Encoding& encoding,
                       const UnitBases& bases, std::uint64_t& address) {
  if (value.kind == FormKind::address) {
    address = value.number;
    return true;
  }
  // An address size is one byte, so an index below 2^56 times at most 255 stays under 2^64 and the
  // product in the skip cannot wrap.
  if (value.kind != FormKind::address_index || !bases.has_addr || value.number >= max_index) return false;
  ByteCursor entry = ByteCursor(sections.addr).at(bases.addr);
  // The base leads to the unit's own part of .debug_addr. With a base of 8 and 8-byte addresses,
  // index 2 is read at 24.
  entry.skip(value.number * encoding.address_size);
  address = entry.fixed(encoding.address_size);
  // `address` has already been overwritten at this point, even if the entry lies beyond the
  // section.
  return entry.ok();
}

}  // namespace console::dwarf
