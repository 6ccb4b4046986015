// The routine rule on small hand-built units, and damaged ones, through the
// lookup.
#include <gtest/gtest.h>

#include "console/line_info/line_info.hpp"
#include "tests/unit/line_info/dwarf_builder.hpp"
#include "tests/unit/line_info/lookup_sections.hpp"

namespace console::testing {
namespace {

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

}  // namespace
}  // namespace console::testing
