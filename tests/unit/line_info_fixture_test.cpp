// The decoder against addr2line, on the fixture programs built with DWARF 2,
// 4 and 5 at -O0 and -O2.
#include <gtest/gtest.h>

#include "console/backtrace.hpp"
#include "console/line_info.hpp"
#include "tests/unit/line_fixtures.hpp"

namespace console::testing {
namespace {

// The file part of a back-trace line, as the report writes it.
std::string file_part(Location location) {
  // The parameter is a copy, so the caller's routine stays for its own comparison.
  location.routine = {};
  ShortText text;
  append_location(text, location);
  return std::string(text.view());
}

TEST(LineInfoFixtures, AgreeWithAddr2lineAtEveryInstructionEnd) {
  platform::fake::reset();
  const auto names = line_fixture_names();
  // Three DWARF versions times two optimization levels; a fixture missing from the list fails here
  // instead of shrinking the test.
  ASSERT_EQ(names.size(), 6u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    DebugImage image;
    ASSERT_TRUE(read_debug_sections(file_bytes(fixture_path(name)), image));
    ASSERT_TRUE(has_line_information(image.sections));
    const auto rows = expectations(name);
    ASSERT_FALSE(rows.empty());
    int routines_compared = 0, mismatches = 0;
    bool saw_include_directory = false;
    for (const Expected& row : rows) {
      const Location location = look_up_location(image.sections, row.address);
      const std::string line_part = row.line != 0 ? " line " + std::to_string(row.line) : "";
      const std::string expected_file = row.file.empty() ? "" : line_part + " of " + row.file;
      const std::string got_file = file_part(location);
      // A file of "*" leaves the name open: only the line part has to agree, and some file must be
      // given.
      bool same = row.file == "*" ? got_file.starts_with(line_part + " of ") : got_file == expected_file;
      // A routine of "*" is not compared and does not count towards the minimum below.
      if (row.routine != "*") {
        ++routines_compared;
        same = same && location.routine == row.routine;
      }
      saw_include_directory = saw_include_directory || !location.directory.empty();
      // Every mismatch is counted, but only the first five of a fixture are printed.
      if (!same && ++mismatches <= 5)
        ADD_FAILURE() << std::hex << row.address << ": got \"" << location.routine << "\"" << file_part(location)
                      << ", expected \"" << row.routine << "\"" << expected_file;
    }
    EXPECT_EQ(mismatches, 0);
    // More than half of the rows must name a routine, so that wildcards cannot make the comparison
    // pass while checking little.
    EXPECT_GT(routines_compared, static_cast<int>(rows.size()) / 2);
    EXPECT_TRUE(saw_include_directory);  // the header in detail/
  }
}

}  // namespace
}  // namespace console::testing
