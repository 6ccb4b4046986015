// Small hand-built sections for the lookup tests: the set a lookup reads, and
// one whose units hold routines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "console/line_info/debug_sections.hpp"
#include "tests/unit/line_info/dwarf_builder.hpp"

namespace console::testing {

// Sections with enough of the four parts for a lookup; the line table is the
// test's own.
struct Sections {
  Bytes line, line_str, info, abbrev, aranges, str, ranges, rnglists, addr, str_offsets;
  // The braces fill DebugSections by position, so their order follows that struct and not the
  // Bytes above. The spans point into this object, which must outlive the view and not grow while
  // it is in use.
  DebugSections view() const {
    return {info.span(),     abbrev.span(), line.span(),     aranges.span(), str.span(),
            line_str.span(), ranges.span(), rnglists.span(), addr.span(),    str_offsets.span()};
  }
};

// Routines: a version 4 unit and a version 5 unit, with their abbreviations,
// range lists, strings, addresses and the address-range index.
inline Sections routine_sections() {
  // Offsets between sections are taken from size() just before the target is appended, so the
  // order of statements matters. DamagedEntriesKnowNothing overwrites fixed bytes near the start
  // of info, abbrev and aranges; a change to the first entries moves what it hits.
  Sections s;
  using namespace dwarf;
  auto declare = [&](std::uint64_t code, std::uint64_t tag, bool children,
                     std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> attributes) {
    s.abbrev.uleb(code).uleb(tag).u8(children ? 1 : 0);
    for (auto [attribute, form] : attributes) {
      s.abbrev.uleb(attribute).uleb(form);
      // An implicit constant keeps its value here in the abbreviation, and its entries hold no
      // bytes for it.
      if (form == form_implicit_const) s.abbrev.sleb(1);
    }
    s.abbrev.u8(0).u8(0);
  };
  // Version 4.
  declare(1, tag_compile_unit, true, {{at_name, form_string}, {at_low_pc, form_addr}});
  declare(2, tag_subprogram, false, {{at_name, form_string}, {at_low_pc, form_addr}, {at_high_pc, form_data4}});
  declare(3, tag_subprogram, false, {{at_name, form_string}, {at_declaration, form_flag_present}});
  declare(4, tag_subprogram, false, {{at_specification, form_ref4}, {at_low_pc, form_addr}, {at_high_pc, form_addr}});
  declare(5, tag_subprogram, false, {{at_name, form_strp}, {at_ranges, form_sec_offset}});
  declare(6, tag_namespace, true, {{at_name, form_string}});
  // A code above 127 takes two LEB128 bytes, in the table and in the entry.
  declare(300, tag_subprogram, false, {{at_name, form_string}, {at_low_pc, form_addr}, {at_high_pc, form_data8}});
  s.abbrev.u8(0);
  Bytes entries;
  entries.uleb(1).text("unit.cpp").u64(0);
  entries.uleb(2).text("alpha").u64(0x1000).u32(0x20);
  // 11 is the header: length 4, version 2, abbreviation offset 4, address size 1. With 37 bytes of
  // entries before it, beta's declaration is at 48.
  const std::uint64_t beta = 11 + entries.size();  // from the unit's start
  entries.uleb(3).text("beta");
  // With form_addr the high_pc is the end address itself; alpha's data4 is a size, 0x1000 + 0x20.
  entries.uleb(4).u32(beta).u64(0x1020).u64(0x1040);
  entries.uleb(5).u32(s.str.size()).u32(0);
  s.str.text("gamma");
  // The last zero closes the namespace's children; the next one closes the unit's.
  entries.uleb(6).text("ns").uleb(300).text("delta").u64(0x6000).u64(0x10).u8(0);
  entries.u8(0);
  // The all-ones word makes 0x4000 the base, so the pair 0x10, 0x20 means 0x4010 to 0x4020. Two
  // zeros end the list.
  s.ranges.u64(0x3000).u64(0x3010).u64(~std::uint64_t{0}).u64(0x4000).u64(0x10).u64(0x20).u64(0).u64(0);
  s.info.append(Bytes().u16(4).u32(0).u8(8).append(entries).with_length());

  // Version 5: indexed strings and addresses, range lists.
  const std::uint64_t abbrev5 = s.abbrev.size();
  declare(1, tag_compile_unit, true,
          {{at_name, form_strx1},
           {at_str_offsets_base, form_sec_offset},
           {at_addr_base, form_sec_offset},
           {at_rnglists_base, form_sec_offset},
           {at_low_pc, form_addrx}});
  declare(
      2, tag_subprogram, false,
      {{at_name, form_strx1}, {at_low_pc, form_addrx1}, {at_high_pc, form_data1}, {at_decl_file, form_implicit_const}});
  declare(3, tag_subprogram, false, {{at_name, form_string}, {at_ranges, form_sec_offset}});
  declare(4, tag_subprogram, false, {{at_name, form_string}, {at_ranges, form_rnglistx}});
  s.abbrev.u8(0);
  const std::uint64_t unit5_name = s.str.size();
  s.str.text("unit5.cpp");
  const std::uint64_t epsilon = s.str.size();
  s.str.text("epsilon");
  s.str_offsets.append(Bytes().u16(5).u16(0).u32(unit5_name).u32(epsilon).with_length());
  s.addr.append(Bytes().u16(5).u8(8).u8(0).u64(0x8000).u64(0x8100).with_length());
  Bytes lists;
  lists.u32(0);  // offset of list B from the base, patched below
  // Counted from the section's start, past the 12-byte header and the one offset slot: 16. list_b
  // below counts from the end of the header instead.
  const std::uint64_t list_a = 12 + lists.size();
  lists.u8(range_base_address).u64(0x9000).u8(range_offset_pair).uleb(0x10).uleb(0x20);
  lists.u8(range_start_length).u64(0xA000).uleb(0x10).u8(range_end_of_list);
  const std::uint64_t list_b = lists.size();
  lists.u8(range_start_end).u64(0xB000).u64(0xB010).u8(range_end_of_list);
  // Patches only the low byte of the slot, enough while list_b (27 here) stays below 256.
  lists.raw()[0] = static_cast<std::byte>(list_b);
  s.rnglists.append(Bytes().u16(5).u8(8).u8(0).u32(1).append(lists).with_length());
  Bytes entries5;
  // The bases 8, 8 and 12 step over the headers of str_offsets, addr and rnglists.
  entries5.uleb(1).u8(0).u32(8).u32(8).u32(12).uleb(0);
  // Index 1 picks "epsilon" and 0x8100; the size 0x20 ends it at 0x8120.
  entries5.uleb(2).u8(1).u8(1).u8(0x20);
  entries5.uleb(3).text("zeta").u32(list_a);
  entries5.uleb(4).text("eta").uleb(0);
  entries5.u8(0);
  const std::uint64_t unit5 = s.info.size();
  s.info.append(Bytes().u16(5).u8(unit_compile).u8(8).u32(abbrev5).append(entries5).with_length());

  // The address-range index names both units, but not delta's range.
  auto set = [&](std::uint64_t unit, std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> ranges) {
    Bytes body;
    // The header fields take 12 bytes; the pairs must start at a multiple of their own 16-byte
    // size.
    body.u16(2).u32(unit).u8(8).u8(0).u32(0);  // padded to 16 bytes
    for (auto [start, length] : ranges) body.u64(start).u64(length);
    s.aranges.append(body.u64(0).u64(0).with_length());
  };
  set(0, {{0x1000, 0x40}, {0x3000, 0x10}, {0x4010, 0x10}});
  set(unit5, {{0x8100, 0x20}, {0x9010, 0x10}, {0xA000, 0x10}, {0xB000, 0x10}});
  // A table without rows: a lookup needs the line section to be present, yet finds no file.
  s.line = line_unit(2, {}, {}, Bytes());
  return s;
}

}  // namespace console::testing
