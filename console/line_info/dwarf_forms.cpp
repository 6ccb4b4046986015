#include "console/line_info/dwarf_forms.hpp"

namespace console::dwarf {

namespace {

// Attribute forms (DW_FORM_*).
enum : std::uint64_t {
  form_addr = 0x01,
  form_block2 = 0x03,
  form_block4 = 0x04,
  form_data2 = 0x05,
  form_data4 = 0x06,
  form_data8 = 0x07,
  form_string = 0x08,
  form_block = 0x09,
  form_block1 = 0x0a,
  form_data1 = 0x0b,
  form_flag = 0x0c,
  form_sdata = 0x0d,
  form_strp = 0x0e,
  form_udata = 0x0f,
  form_ref_addr = 0x10,
  form_ref1 = 0x11,
  form_ref2 = 0x12,
  form_ref4 = 0x13,
  form_ref8 = 0x14,
  form_ref_udata = 0x15,
  form_indirect = 0x16,
  form_sec_offset = 0x17,
  form_exprloc = 0x18,
  form_flag_present = 0x19,
  form_strx = 0x1a,
  form_addrx = 0x1b,
  form_ref_sup4 = 0x1c,
  form_strp_sup = 0x1d,
  form_data16 = 0x1e,
  form_line_strp = 0x1f,
  form_ref_sig8 = 0x20,
  form_implicit_const = 0x21,
  form_loclistx = 0x22,
  form_rnglistx = 0x23,
  form_ref_sup8 = 0x24,
  form_strx1 = 0x25,
  form_strx2 = 0x26,
  form_strx3 = 0x27,
  form_strx4 = 0x28,
  form_addrx1 = 0x29,
  form_addrx2 = 0x2a,
  form_addrx3 = 0x2b,
  form_addrx4 = 0x2c,
  form_gnu_addr_index = 0x1f01,
  form_gnu_str_index = 0x1f02,
  form_gnu_ref_alt = 0x1f20,
  form_gnu_strp_alt = 0x1f21,
};

// Indexes at or above this cannot lie in any section; checked before scaling.
constexpr std::uint64_t max_index = std::uint64_t{1} << 56;

bool set(FormValue& value, FormKind kind, std::uint64_t number, const ByteCursor& cursor) {
  value = {kind, number, {}};
  return cursor.ok();
}

}  // namespace

ByteCursor take_unit(ByteCursor& section, std::uint8_t& offset_size) {
  std::uint64_t length = section.u32();
  offset_size = 4;
  if (length == 0xFFFFFFFF) {
    length = section.u64();
    offset_size = 8;
  } else if (length >= 0xFFFFFFF0) {
    section.fail();
  }
  return section.take(length);
}

bool read_form(ByteCursor& cursor, std::uint64_t form, std::int64_t implicit, const Encoding& encoding,
               FormValue& value) {
  const std::uint8_t offset = encoding.offset_size;
  switch (form) {
    case form_addr: return set(value, FormKind::address, cursor.fixed(encoding.address_size), cursor);
    case form_addrx:
    case form_gnu_addr_index: return set(value, FormKind::address_index, cursor.uleb(), cursor);
    case form_addrx1: return set(value, FormKind::address_index, cursor.fixed(1), cursor);
    case form_addrx2: return set(value, FormKind::address_index, cursor.fixed(2), cursor);
    case form_addrx3: return set(value, FormKind::address_index, cursor.fixed(3), cursor);
    case form_addrx4: return set(value, FormKind::address_index, cursor.fixed(4), cursor);
    case form_data1:
    case form_flag: return set(value, FormKind::constant, cursor.fixed(1), cursor);
    case form_data2: return set(value, FormKind::constant, cursor.fixed(2), cursor);
    case form_data4: return set(value, FormKind::constant, cursor.fixed(4), cursor);
    case form_data8: return set(value, FormKind::constant, cursor.fixed(8), cursor);
    case form_udata: return set(value, FormKind::constant, cursor.uleb(), cursor);
    case form_sdata: return set(value, FormKind::constant, static_cast<std::uint64_t>(cursor.sleb()), cursor);
    case form_implicit_const: return set(value, FormKind::constant, static_cast<std::uint64_t>(implicit), cursor);
    case form_flag_present: return set(value, FormKind::constant, 1, cursor);
    case form_string: value = {FormKind::string, 0, cursor.cstring()}; return cursor.ok();
    case form_strp: return set(value, FormKind::string_offset, cursor.fixed(offset), cursor);
    case form_line_strp: return set(value, FormKind::line_string_offset, cursor.fixed(offset), cursor);
    case form_strx:
    case form_gnu_str_index: return set(value, FormKind::string_index, cursor.uleb(), cursor);
    case form_strx1: return set(value, FormKind::string_index, cursor.fixed(1), cursor);
    case form_strx2: return set(value, FormKind::string_index, cursor.fixed(2), cursor);
    case form_strx3: return set(value, FormKind::string_index, cursor.fixed(3), cursor);
    case form_strx4: return set(value, FormKind::string_index, cursor.fixed(4), cursor);
    case form_ref1: return set(value, FormKind::unit_reference, cursor.fixed(1), cursor);
    case form_ref2: return set(value, FormKind::unit_reference, cursor.fixed(2), cursor);
    case form_ref4: return set(value, FormKind::unit_reference, cursor.fixed(4), cursor);
    case form_ref8: return set(value, FormKind::unit_reference, cursor.fixed(8), cursor);
    case form_ref_udata: return set(value, FormKind::unit_reference, cursor.uleb(), cursor);
    case form_ref_addr:
      // DWARF 2 sized these as addresses, later versions as offsets.
      return set(value, FormKind::info_reference, cursor.fixed(encoding.version <= 2 ? encoding.address_size : offset),
                 cursor);
    case form_sec_offset: return set(value, FormKind::section_offset, cursor.fixed(offset), cursor);
    case form_rnglistx: return set(value, FormKind::range_list_index, cursor.uleb(), cursor);
    case form_loclistx: return set(value, FormKind::other, cursor.uleb(), cursor);
    case form_strp_sup:
    case form_gnu_ref_alt:
    case form_gnu_strp_alt: return set(value, FormKind::other, cursor.fixed(offset), cursor);
    case form_ref_sup4: return set(value, FormKind::other, cursor.fixed(4), cursor);
    case form_ref_sup8:
    case form_ref_sig8: return set(value, FormKind::other, cursor.fixed(8), cursor);
    case form_data16: cursor.skip(16); return set(value, FormKind::other, 0, cursor);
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
      if (!bases.has_str_offsets || value.number >= max_index) return false;
      ByteCursor entry = ByteCursor(sections.str_offsets).at(bases.str_offsets);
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
  if (value.kind != FormKind::address_index || !bases.has_addr || value.number >= max_index) return false;
  ByteCursor entry = ByteCursor(sections.addr).at(bases.addr);
  entry.skip(value.number * encoding.address_size);
  address = entry.fixed(encoding.address_size);
  return entry.ok();
}

}  // namespace console::dwarf
