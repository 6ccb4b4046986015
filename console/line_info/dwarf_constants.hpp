// The numbers DWARF gives its forms, attributes, tags, line-program opcodes,
// file-entry contents, range-list entries and unit types: the reader's and
// the tests' one table of them.
#pragma once

#include <cstdint>

namespace console::dwarf {

// Attribute forms.
enum Form : std::uint64_t {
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

// Attributes.
enum Attribute : std::uint64_t {
  at_name = 0x03,
  at_low_pc = 0x11,
  at_high_pc = 0x12,
  at_abstract_origin = 0x31,
  at_decl_file = 0x3a,
  at_declaration = 0x3c,
  at_specification = 0x47,
  at_ranges = 0x55,
  at_str_offsets_base = 0x72,
  at_addr_base = 0x73,
  at_rnglists_base = 0x74,
};

// Entry tags.
enum Tag : std::uint64_t {
  tag_compile_unit = 0x11,
  tag_subprogram = 0x2e,
  tag_variable = 0x34,
  tag_namespace = 0x39,
};

// Unit types of a version 5 unit header.
enum UnitType : std::uint8_t {
  unit_compile = 1,
  unit_type = 2,
  unit_partial = 3,
  unit_skeleton = 4,
  unit_split_compile = 5,
  unit_split_type = 6,
};

// Standard line-program opcodes.
enum LineOpcode : std::uint8_t {
  line_extended = 0,  // followed by its length and an extended opcode
  line_copy = 1,
  line_advance_pc = 2,
  line_advance_line = 3,
  line_set_file = 4,
  line_set_column = 5,
  line_negate_stmt = 6,
  line_set_basic_block = 7,
  line_const_add_pc = 8,
  line_fixed_advance_pc = 9,
  line_set_prologue_end = 10,
  line_set_epilogue_begin = 11,
  line_set_isa = 12,
};

// Extended line-program opcodes.
enum LineExtendedOpcode : std::uint8_t {
  line_end_sequence = 1,
  line_set_address = 2,
};

// Contents of a version 5 directory or file entry.
enum LineContent : std::uint64_t {
  line_content_path = 1,
  line_content_directory_index = 2,
};

// Version 5 range-list entries.
enum RangeListEntry : std::uint8_t {
  range_end_of_list = 0,
  range_base_addressx = 1,
  range_startx_endx = 2,
  range_startx_length = 3,
  range_offset_pair = 4,
  range_base_address = 5,
  range_start_end = 6,
  range_start_length = 7,
};

}  // namespace console::dwarf
