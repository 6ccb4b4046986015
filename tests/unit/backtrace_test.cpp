// Back-trace lines when the executable's line information cannot be read.
#include "console/errors/backtrace.hpp"

#include <gtest/gtest.h>

#include "tests/unit/backtrace_report.hpp"

namespace console::testing {
namespace {

TEST_F(BacktraceTest, AnUnreadableExecutableGivesAddressOnlyLinesAndTheWholeReport) {
  error_address = 0x1234;
  caller_address = 0x5678;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  // After the error address come 0x5678 from frames[1] and 0x2222 from frames[3]; the null link in
  // frames[2] ends the walk.
  EXPECT_EQ(written(error_handle),
            "Runtime error 106 at $0000000000001234\r\n"
            "  $0000000000001234\r\n"
            "  $0000000000005678\r\n"
            "  $0000000000002222\r\n"
            "\r\n");
  EXPECT_EQ(os.files_opened, 0);
}

TEST_F(BacktraceTest, AnExecutableWithoutLineInformationGivesAddressOnlyLines) {
  // The literal is split because E is a hex digit and would extend the \x7F escape.
  os.executable = std::string(
      "\x7F"
      "ELF",
      4);  // cut short
  EXPECT_EQ(backtrace_line(0x1234).view(), "  $0000000000001234");
  // The one open shows that the executable was reached before its four bytes proved too few.
  EXPECT_EQ(os.files_opened, 1);
}

}  // namespace
}  // namespace console::testing
