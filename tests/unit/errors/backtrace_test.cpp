// Back-trace lines when the executable's line information cannot be read, and
// the location part of a line from what the line information knows.
#include "console/errors/backtrace.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/errors/backtrace_report.hpp"
#include "tests/unit/location_text.hpp"
#include "tests/unit/report_headers.hpp"

namespace console::testing {
namespace {

// One caller still gives three lines because of the chain the helper builds: the error address,
// the caller in the first record, then 0x2222 in the second, whose null frame reference ends the
// walk only after its address is taken.
TEST_F(BacktraceTest, AnUnreadableExecutableGivesAddressOnlyLinesAndTheWholeReport) {
  error_address = 0x1234;
  caller_address = 0x5678;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  EXPECT_EQ(written(error_handle), error_header(106, "0000000000001234") +
                                       "  $0000000000001234\r\n"
                                       "  $0000000000005678\r\n"
                                       "  $0000000000002222\r\n"
                                       "\r\n");
  EXPECT_EQ(os.files_opened, 0);
}

TEST_F(BacktraceTest, AnExecutableWithoutLineInformationGivesAddressOnlyLines) {
  // The literal is split because a hex escape takes all the hex digits that follow it, so the E
  // would join \x7F.
  os.executable = std::string(
      "\x7F"
      "ELF",
      4);  // cut short
  EXPECT_EQ(backtrace_line(0x1234).view(), "  $0000000000001234");
  EXPECT_EQ(os.files_opened, 1);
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

// The address part takes 21 bytes (three of prefix, 16 digits, two spaces), so 234 of the 300 name
// bytes fit and the line and file are lost.
TEST(LocationPart, TheLineIsCutAfter255Bytes) {
  const std::string long_name(300, 'r');
  ShortText line = address_only_line(0x1234);
  append_location(line, {long_name, true, "", "f.cpp", 1});
  EXPECT_EQ(line.view().size(), 255u);
  EXPECT_EQ(line.view(), "  $0000000000001234  " + long_name.substr(0, 255 - 21));
}

}  // namespace
}  // namespace console::testing
