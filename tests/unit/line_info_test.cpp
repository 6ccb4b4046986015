// The lookup rules on small hand-built sections: the line rule, the file-name
// rule, the routine rule and damaged data.
#include "console/line_info/line_info.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/errors/backtrace.hpp"
#include "tests/unit/dwarf_builder.hpp"

namespace console::testing {
namespace {

using namespace line_op;

// The location part of a back-trace line, as a report writes it.
std::string location_text(const Location& location) {
  ShortText text;
  append_location(text, location);
  return std::string(text.view());
}

// Sections with enough of the four parts for a lookup; the line table is the
// test's own.
struct Sections {
  Bytes line, line_str, info, abbrev, aranges, str, ranges, rnglists, addr, str_offsets;
  DebugSections view() const {
    return {info.span(),     abbrev.span(), line.span(),     aranges.span(), str.span(),
            line_str.span(), ranges.span(), rnglists.span(), addr.span(),    str_offsets.span()};
  }
};

// Two units: a version 3 one with a sequence from 0x1000 and one from 0x3000,
// and a version 5 one with a sequence from 0x2000.
Sections line_sections() {
  Sections s;
  std::uint64_t at = 0;
  std::int64_t line = 1;
  Bytes first = set_address(0x1000);
  at = 0x1000;
  first.append(row(at, line, 0x1000, 10))
      .append(row(at, line, 0x1010, 11))
      .append(set_file(2))
      .append(row(at, line, 0x1020, 12))
      .append(advance_pc(0x10))
      .append(end_sequence());
  line = 1;
  first.append(set_address(0x3000)).append(set_file(3));
  at = 0x3000;
  first.append(row(at, line, 0x3000, 30)).append(set_file(9)).append(row(at, line, 0x3004, 31));
  first.append(set_file(4)).append(row(at, line, 0x3008, 0)).append(advance_pc(8)).append(end_sequence());
  s.line.append(
      line_unit(3, {"include", "/usr/lib/"}, {{"main.cpp", 0}, {"h.hpp", 1}, {"sys.h", 2}, {"w.h", 0}}, first));
  line = 1;
  Bytes second = set_address(0x2000);
  at = 0x2000;
  second.append(set_file(0)).append(row(at, line, 0x2000, 20)).append(set_file(1)).append(row(at, line, 0x2008, 21));
  second.append(advance_pc(8)).append(end_sequence());
  s.line.append(line_unit_5(s.line_str, {"/build", "src"}, {{"five.cpp", 0}, {"part.cpp", 1}}, second));
  return s;
}

TEST(LineRule, LastRowStrictlyBelowTheAddress) {
  const Sections s = line_sections();
  struct Case {
    std::uint64_t address;
    std::string text;
  };
  const Case cases[] = {
      {0x0FFF, ""},  // below every sequence
      {0x1000, ""},  // a sequence's first row is not below it
      {0x1001, " line 10 of main.cpp"},
      {0x1010, " line 10 of main.cpp"},  // the row at the address itself does not count
      {0x1011, " line 11 of main.cpp"},
      {0x1021, " line 12 of include/h.hpp"},  // include directory, then "/"
      {0x1030, " line 12 of include/h.hpp"},  // the end of the sequence ends the search
      {0x1031, ""},                           // past the end of the sequence
      {0x2001, " line 20 of five.cpp"},       // DWARF 5: file 0 is an entry; directory 0 adds nothing
      {0x2009, " line 21 of src/part.cpp"},
      {0x3001, " line 30 of /usr/lib/sys.h"},  // a directory that ends with "/"
      {0x3005, " line 31 of (Unknown file)"},  // a file index without an entry
      {0x3009, " of w.h"},                     // line 0: no line number
      {0x3010, " of w.h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const Location location = look_up_location(s.view(), c.address);
    EXPECT_EQ(location.has_file, !c.text.empty());
    EXPECT_EQ(location_text(location), c.text);
  }
}

TEST(LineRule, SequencesThatBeginAboveTheAddressArePassedOver) {
  // The sequence from 0x5000 comes first and would hold a candidate row for
  // 0x5001 only; 0x4001 is answered by the second sequence.
  std::uint64_t at = 0x5000;
  std::int64_t line = 1;
  Bytes program = set_address(0x5000);
  program.append(row(at, line, 0x5000, 50)).append(advance_pc(4)).append(end_sequence());
  line = 1;
  program.append(set_address(0x4000));
  at = 0x4000;
  program.append(row(at, line, 0x4000, 40)).append(advance_pc(0x2000)).append(end_sequence());
  Sections s;
  s.line = line_unit(2, {}, {{"a.cpp", 0}}, program);
  EXPECT_EQ(location_text(look_up_location(s.view(), 0x4001)), " line 40 of a.cpp");
  EXPECT_EQ(location_text(look_up_location(s.view(), 0x5001)), " line 50 of a.cpp");
}

TEST(LineRule, DamagedLineTablesKnowNothing) {
  std::uint64_t at = 0x1000;
  std::int64_t line = 1;
  const Bytes rows = set_address(0x1000).append(row(at, line, 0x1000, 10)).append(row(at, line, 0x1010, 11));
  const Bytes complete = Bytes(rows).append(advance_pc(0x10)).append(end_sequence());
  struct Case {
    const char* what;
    Bytes table;
    bool known;
  };
  Bytes wrong_length = line_unit(3, {}, {{"a.cpp", 0}}, complete);
  wrong_length.raw()[0] = std::byte{0xF0};  // beyond the section
  Bytes truncated_header = line_unit(3, {}, {{"a.cpp", 0}}, complete);
  truncated_header.raw().resize(20);
  const Case cases[] = {
      {"intact", line_unit(3, {}, {{"a.cpp", 0}}, complete), true},
      {"no end of sequence", line_unit(3, {}, {{"a.cpp", 0}}, rows), false},
      {"zero line range", line_unit(3, {}, {{"a.cpp", 0}}, complete, 0), false},
      {"length beyond the section", wrong_length, false},
      {"truncated header", truncated_header, false},
      // An unknown version is passed over by its length; the next unit counts.
      {"unknown version first", Bytes().u16(9).u32(0).with_length().append(line_unit(4, {}, {{"a.cpp", 0}}, complete)),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sections s;
    s.line = c.table;
    const Location location = look_up_location(s.view(), 0x1011);
    EXPECT_EQ(location.has_file, c.known);
    if (c.known) {
      EXPECT_EQ(location_text(location), " line 11 of a.cpp");
    }
  }
}

TEST(LineRule, DamagedFileTablesEndWithAnUnknownFile) {
  // DWARF 5 file tables whose entries would take no bytes, claiming 2^63 of them.
  struct Case {
    const char* what;
    Bytes file_format;
  };
  const Case cases[] = {
      {"no fields", Bytes().u8(0)},
      {"a field of no bytes", Bytes().u8(1).uleb(0x2001).uleb(dwarf::form_flag_present)},
  };
  std::uint64_t at = 0x1000;
  std::int64_t line = 1;
  const Bytes program = set_address(0x1000)
                            .append(row(at, line, 0x1000, 10))
                            .append(row(at, line, 0x1010, 11))
                            .append(advance_pc(0x10))
                            .append(end_sequence());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes header;
    header.u8(1).u8(1).u8(1).u8(static_cast<std::uint8_t>(-5)).u8(14).u8(opcode_base).append(standard_opcode_lengths());
    header.u8(1).uleb(dwarf::line_content_path).uleb(dwarf::form_string).uleb(1).text("dir");
    header.append(c.file_format).uleb(std::uint64_t{1} << 63);
    Sections s;
    s.line = Bytes().u16(5).u8(8).u8(0).append(header.with_length()).append(program).with_length();
    EXPECT_EQ(location_text(look_up_location(s.view(), 0x1011)), " line 11 of (Unknown file)");
  }
}

// Routines: a version 4 unit and a version 5 unit, with their abbreviations,
// range lists, strings, addresses and the address-range index.
Sections routine_sections() {
  Sections s;
  using namespace dwarf;
  auto declare = [&](std::uint64_t code, std::uint64_t tag, bool children,
                     std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> attributes) {
    s.abbrev.uleb(code).uleb(tag).u8(children ? 1 : 0);
    for (auto [attribute, form] : attributes) {
      s.abbrev.uleb(attribute).uleb(form);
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
  declare(300, tag_subprogram, false, {{at_name, form_string}, {at_low_pc, form_addr}, {at_high_pc, form_data8}});
  s.abbrev.u8(0);
  Bytes entries;
  entries.uleb(1).text("unit.cpp").u64(0);
  entries.uleb(2).text("alpha").u64(0x1000).u32(0x20);
  const std::uint64_t beta = 11 + entries.size();  // from the unit's start
  entries.uleb(3).text("beta");
  entries.uleb(4).u32(beta).u64(0x1020).u64(0x1040);
  entries.uleb(5).u32(s.str.size()).u32(0);
  s.str.text("gamma");
  entries.uleb(6).text("ns").uleb(300).text("delta").u64(0x6000).u64(0x10).u8(0);
  entries.u8(0);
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
  const std::uint64_t list_a = 12 + lists.size();
  lists.u8(range_base_address).u64(0x9000).u8(range_offset_pair).uleb(0x10).uleb(0x20);
  lists.u8(range_start_length).u64(0xA000).uleb(0x10).u8(range_end_of_list);
  const std::uint64_t list_b = lists.size();
  lists.u8(range_start_end).u64(0xB000).u64(0xB010).u8(range_end_of_list);
  lists.raw()[0] = static_cast<std::byte>(list_b);
  s.rnglists.append(Bytes().u16(5).u8(8).u8(0).u32(1).append(lists).with_length());
  Bytes entries5;
  entries5.uleb(1).u8(0).u32(8).u32(8).u32(12).uleb(0);
  entries5.uleb(2).u8(1).u8(1).u8(0x20);
  entries5.uleb(3).text("zeta").u32(list_a);
  entries5.uleb(4).text("eta").uleb(0);
  entries5.u8(0);
  const std::uint64_t unit5 = s.info.size();
  s.info.append(Bytes().u16(5).u8(unit_compile).u8(8).u32(abbrev5).append(entries5).with_length());

  // The address-range index names both units, but not delta's range.
  auto set = [&](std::uint64_t unit, std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> ranges) {
    Bytes body;
    body.u16(2).u32(unit).u8(8).u8(0).u32(0);  // padded to 16 bytes
    for (auto [start, length] : ranges) body.u64(start).u64(length);
    s.aranges.append(body.u64(0).u64(0).with_length());
  };
  set(0, {{0x1000, 0x40}, {0x3000, 0x10}, {0x4010, 0x10}});
  set(unit5, {{0x8100, 0x20}, {0x9010, 0x10}, {0xA000, 0x10}, {0xB000, 0x10}});
  s.line = line_unit(2, {}, {}, Bytes());
  return s;
}

TEST(RoutineRule, ARangeFromBelowTheAddressUpToIt) {
  const Sections s = routine_sections();
  struct Case {
    std::uint64_t address;
    const char* routine;
  };
  // A return address at a routine's end (after a call that does not return,
  // last in its routine) belongs to it; one at its first address does not.
  const Case cases[] = {
      {0x1000, ""},        {0x1001, "alpha"},   {0x1020, "alpha"},                     // high_pc as an offset
      {0x1021, "beta"},    {0x1040, "beta"},    {0x1041, ""},                          // named by its declaration
      {0x3008, "gamma"},   {0x3010, "gamma"},   {0x4010, ""},      {0x4020, "gamma"},  // range list, base selection
      {0x6008, "delta"},                                                               // outside the index: every unit
      {0x7000, ""},                                                                    // nothing
      {0x8101, "epsilon"}, {0x8120, "epsilon"}, {0x8121, ""},                          // indexed string and address
      {0x9010, ""},        {0x9015, "zeta"},    {0xA008, "zeta"},  {0xB008, "eta"},    // DWARF 5 range lists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const Location location = look_up_location(s.view(), c.address);
    EXPECT_EQ(location.routine, c.routine);
    EXPECT_FALSE(location.has_file);
  }
}

TEST(RoutineRule, DamagedEntriesKnowNothing) {
  struct Case {
    const char* what;
    void (*damage)(Sections&);
  };
  const Case cases[] = {
      {"unknown abbreviation", [](Sections& s) { s.info.raw()[11] = std::byte{0x7F}; }},
      {"unknown form", [](Sections& s) { s.abbrev.raw()[4] = std::byte{0x7E}; }},
      {"abbreviations cut short", [](Sections& s) { s.abbrev.raw().resize(6); }},
      {"unit length beyond the section", [](Sections& s) { s.info.raw()[3] = std::byte{0x40}; }},
      {"entries cut short", [](Sections& s) { s.info.raw().resize(30); }},
      {"index names a unit that is not there", [](Sections& s) { s.aranges.raw()[6] = std::byte{0x70}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sections s = routine_sections();
    c.damage(s);
    EXPECT_EQ(look_up_location(s.view(), 0x1001).routine, "");
  }
}

// Version 4 units of routines and variables, each routine with a name and
// [low, low + size); the address-range index names the units given to it.
struct RoutineUnits {
  Sections s;
  struct Routine {
    std::string_view name;  // empty: none
    std::uint64_t low, size;
  };

  RoutineUnits() {
    using namespace dwarf;
    // 1: the unit; 2: a routine; 3: a routine without a name; 4: a variable
    // with the values `value_form` gives it.
    s.abbrev.uleb(1).uleb(tag_compile_unit).u8(1).uleb(at_name).uleb(form_string).u8(0).u8(0);
    s.abbrev.uleb(2).uleb(tag_subprogram).u8(0).uleb(at_name).uleb(form_string);
    s.abbrev.uleb(at_low_pc).uleb(form_addr).uleb(at_high_pc).uleb(form_data4).u8(0).u8(0);
    s.abbrev.uleb(3).uleb(tag_subprogram).u8(0).uleb(at_low_pc).uleb(form_addr).uleb(at_high_pc).uleb(form_data4);
    s.abbrev.u8(0).u8(0);
    s.line = line_unit(2, {}, {}, Bytes());
  }
  // Declares the variable's values: data4, one of `form`, data2.
  void value_form(std::uint64_t form) {
    using namespace dwarf;
    s.abbrev.uleb(4).uleb(tag_variable).u8(0).uleb(at_name).uleb(form_data4).uleb(at_decl_file).uleb(form);
    s.abbrev.uleb(at_declaration).uleb(form_data2).u8(0).u8(0);
  }
  // A unit of `routines`, after a variable whose value of `form` is `value`
  // when one is given; returns its offset.
  std::uint64_t unit(std::initializer_list<Routine> routines, const Bytes* value = nullptr) {
    const std::uint64_t offset = s.info.size();
    Bytes entries;
    entries.uleb(1).text("u.cpp");
    if (value != nullptr) entries.uleb(4).u32(7).append(*value).u16(9);
    for (const Routine& routine : routines) {
      if (routine.name.empty()) {
        entries.uleb(3);
      } else {
        entries.uleb(2).text(routine.name);
      }
      entries.u64(routine.low).u32(routine.size);
    }
    s.info.append(Bytes().u16(4).u32(0).u8(8).append(entries.u8(0)).with_length());
    return offset;
  }
  void index(std::uint64_t unit, std::uint64_t start, std::uint64_t length) {
    s.aranges.append(Bytes().u16(2).u32(unit).u8(8).u8(0).u32(0).u64(start).u64(length).u64(0).u64(0).with_length());
  }
};

TEST(RoutineRule, EntriesWithValuesOfEverySizeArePassedOver) {
  using namespace dwarf;
  struct Case {
    const char* what;
    std::uint64_t form;
    Bytes value;
    const char* routine;
  };
  Bytes long_block = Bytes().uleb(130);
  for (int i = 0; i < 130; ++i) long_block.u8(0x55);
  const Case cases[] = {
      {"string", form_string, Bytes().text("counter"), "first"},
      {"block1", form_block1, Bytes().u8(3).u8(0x91).u8(0x7c).u8(0x06), "first"},
      {"block", form_block, long_block, "first"},
      {"exprloc", form_exprloc, Bytes().uleb(2).u8(0x91).u8(0x68), "first"},
      {"udata", form_udata, Bytes().uleb(std::uint64_t{1} << 40), "first"},
      {"sdata", form_sdata, Bytes().sleb(-300), "first"},
      {"ref_udata", form_ref_udata, Bytes().uleb(200), "first"},
      {"strx", form_strx, Bytes().uleb(129), "first"},
      {"data16", form_data16, Bytes().u64(1).u64(2), "first"},
      {"flag_present", form_flag_present, Bytes(), "first"},
      // A length beyond the unit's end: the routine after it is not reached.
      {"block1 beyond the end", form_block1, Bytes().u8(0xFF), ""},
      {"exprloc beyond the end", form_exprloc, Bytes().uleb(1000), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoutineUnits units;
    units.value_form(c.form);
    units.index(units.unit({{"first", 0x1000, 0x10}}, &c.value), 0x1000, 0x10);
    EXPECT_EQ(look_up_location(units.s.view(), 0x1008).routine, c.routine);
  }
}

TEST(RoutineRule, TheFirstRoutineThatHoldsTheCodeCounts) {
  struct Case {
    std::uint64_t address;
    const char* routine;
  };
  RoutineUnits units;
  // Ranges that overlap, in the index's unit: the first entry counts, not
  // the range that begins last.
  units.index(units.unit({{"outer", 0x2000, 0x100}, {"inner", 0x2004, 0x10}, {"after", 0x2100, 0x10}}), 0x2000, 0x200);
  units.index(units.unit({{"short", 0x3004, 0x10}, {"long", 0x3000, 0x100}}), 0x3000, 0x100);
  // Outside the index: every unit in turn, past one whose routine has no name.
  units.unit({{"", 0x7000, 0x10}});
  units.unit({{"named", 0x7004, 0x10}});
  const Case cases[] = {
      {0x2008, "outer"}, {0x2101, "after"}, {0x3008, "short"}, {0x3020, "long"},
      {0x7002, ""},      {0x7008, "named"}, {0x8000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(look_up_location(units.s.view(), c.address).routine, c.routine);
  }
}

TEST(RoutineRule, OutsideTheIndexDamageInAnEarlierUnitEndsTheSearch) {
  RoutineUnits units;
  units.unit({{"broken", 0x7000, 0x10}});
  units.unit({{"later", 0x8000, 0x10}});
  units.index(0, 0x1000, 0x10);
  EXPECT_EQ(look_up_location(units.s.view(), 0x8008).routine, "later");
  units.s.info.raw()[18] = std::byte{0x7F};  // the first unit's routine: an unknown abbreviation
  EXPECT_EQ(look_up_location(units.s.view(), 0x8008).routine, "");
}

TEST(LineInformation, NeedsItsFourParts) {
  const Sections s = routine_sections();
  EXPECT_TRUE(has_line_information(s.view()));
  for (auto part : {&DebugSections::line, &DebugSections::info, &DebugSections::abbrev, &DebugSections::aranges}) {
    DebugSections without = s.view();
    without.*part = {};
    EXPECT_FALSE(has_line_information(without));
  }
}

TEST(LocationPart, WhatIsKnownIsWritten) {
  struct Case {
    Location location;
    const char* text;
  };
  const Case cases[] = {
      {{"main", true, "", "birchfold.cpp", 20}, "  main,  line 20 of birchfold.cpp"},
      {{"main", false, "", "", 0}, "  main"},
      {{"", true, "", "birchfold.cpp", 20}, " line 20 of birchfold.cpp"},
      {{"main", true, "", "birchfold.cpp", 0}, "  main,  of birchfold.cpp"},
      {{"main", true, "inc", "h.hpp", 3}, "  main,  line 3 of inc/h.hpp"},
      {{"main", true, "inc/", "h.hpp", 3}, "  main,  line 3 of inc/h.hpp"},
      {{"", false, "", "", 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(location_text(c.location), c.text);
}

TEST(LocationPart, TheLineIsCutAfter255Bytes) {
  const std::string long_name(300, 'r');
  ShortText line = address_only_line(0x1234);
  append_location(line, {long_name, true, "", "f.cpp", 1});
  EXPECT_EQ(line.view().size(), 255u);
  EXPECT_EQ(line.view(), "  $0000000000001234  " + long_name.substr(0, 255 - 21));
}

}  // namespace
}  // namespace console::testing
