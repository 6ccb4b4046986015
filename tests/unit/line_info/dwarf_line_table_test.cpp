// The line rule and the file-name rule on small hand-built line tables, and
// damaged ones, through the lookup.
#include <gtest/gtest.h>

#include "console/line_info/line_info.hpp"
#include "tests/unit/line_info/dwarf_builder.hpp"
#include "tests/unit/line_info/lookup_sections.hpp"
#include "tests/unit/location_text.hpp"

namespace console::testing {
namespace {

using namespace line_op;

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

// A table as a linker that relaxes code writes it: every address step a
// fixed advance or a new address, every row a copy, no special opcode.
TEST(LineRule, FixedAdvancesAndNewAddressesOnly) {
  Bytes program = set_address(0x1000);
  program.append(advance_line(9)).append(copy());
  program.append(fixed_advance_pc(0x10)).append(advance_line(1)).append(copy());
  program.append(fixed_advance_pc(0xFFFF)).append(advance_line(1)).append(copy());
  program.append(set_address(0x20000)).append(advance_line(1)).append(copy());
  program.append(fixed_advance_pc(4)).append(end_sequence());
  Sections s;
  s.line = line_unit(4, {}, {{"relaxed.cpp", 0}}, program);
  struct Case {
    std::uint64_t address;
    std::string text;
  };
  const Case cases[] = {
      {0x1000, ""},
      {0x1001, " line 10 of relaxed.cpp"},
      {0x1010, " line 10 of relaxed.cpp"},
      {0x1011, " line 11 of relaxed.cpp"},
      {0x1100F, " line 11 of relaxed.cpp"},  // 0x1010 + 0xFFFF: the whole 16-bit operand
      {0x11010, " line 12 of relaxed.cpp"},
      {0x20000, " line 12 of relaxed.cpp"},
      {0x20001, " line 13 of relaxed.cpp"},
      {0x20004, " line 13 of relaxed.cpp"},
      {0x20005, ""},  // past the end of the sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(location_text(look_up_location(s.view(), c.address)), c.text);
  }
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

}  // namespace
}  // namespace console::testing
