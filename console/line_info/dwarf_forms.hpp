// Unit lengths and attribute values as DWARF encodes them, shared by the
// line-table and the routine readers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/debug_sections.hpp"

namespace console::dwarf {

// How a unit encodes offsets and addresses.
struct Encoding {
  std::uint16_t version = 2;
  std::uint8_t offset_size = 4;  // 8 in 64-bit DWARF
  std::uint8_t address_size = 8;
};

// Reads an initial length field and returns the unit's bytes after it,
// setting `offset_size`; fails (and fails `section`) on a reserved length or
// one beyond the section.
ByteCursor take_unit(ByteCursor& section, std::uint8_t& offset_size);

enum class FormKind {
  address,             // number: the address
  address_index,       // number: an index into .debug_addr
  constant,            // number: the value
  string,              // text
  string_offset,       // number: an offset into .debug_str
  line_string_offset,  // number: an offset into .debug_line_str
  string_index,        // number: an index into the unit's string offsets
  unit_reference,      // number: an offset from the unit's start
  info_reference,      // number: an offset into .debug_info
  section_offset,      // number: an offset into another section
  range_list_index,    // number: an index into the unit's range-list offsets
  other,               // nothing the reader uses
};

struct FormValue {
  FormKind kind = FormKind::other;
  std::uint64_t number = 0;
  std::string_view text;
};

// The size of every value of `form` when it is fixed (0 for a value that the
// abbreviation holds or that takes no bytes); -1 when it varies or the form is
// unknown.
int fixed_form_size(std::uint64_t form, const Encoding& encoding);

// Reads one attribute value; `implicit` is the value an abbreviation holds for
// an implicit constant. False for a form the reader does not know (its size
// is unknown, so nothing after it can be read) or a failed read.
bool read_form(ByteCursor& cursor, std::uint64_t form, std::int64_t implicit, const Encoding& encoding,
               FormValue& value);

// The unit's bases for indexed strings, addresses and range lists.
struct UnitBases {
  std::uint64_t str_offsets = 0, addr = 0, rnglists = 0;
  bool has_str_offsets = false, has_addr = false;
};

// A string-valued attribute's text; false when it is none or out of range.
bool attribute_string(const FormValue& value, const DebugSections& sections, const Encoding& encoding,
                      const UnitBases& bases, std::string_view& text);
// An address-valued attribute's address; false when it is none or out of range.
bool attribute_address(const FormValue& value, const DebugSections& sections, const Encoding& encoding,
                       const UnitBases& bases, std::uint64_t& address);

// The zero-terminated string at `offset` of a string section.
bool string_at(std::span<const std::byte> section, std::uint64_t offset, std::string_view& text);

}  // namespace console::dwarf
