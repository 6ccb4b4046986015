#include "console/errors/runtime.hpp"

#include <cstdint>
#include <string>

#include "console/errors/backtrace.hpp"
#include "console_fixture.hpp"

namespace console::testing {
namespace {

using RuntimeTest = ConsoleTest;

// A frame chain on the test's own stack, above the report's frames: the
// error frame's caller, then a caller whose frame reference is null.

[[noreturn]] void raise_106() {
  std::uintptr_t frames[4] = {0, 0x401234, 0, 0x2222};  // inner frame, then outer frame
  frames[0] = reinterpret_cast<std::uintptr_t>(&frames[2]);
  raise_runtime_error(106, 0xDEADBEEF, reinterpret_cast<std::uintptr_t>(&frames[0]));
}

TEST_F(RuntimeTest, ExitReportAfterACheckedError) {
  write_text(0, standard_output(), "waiting");  // a statement the error interrupted
  EXPECT_EQ(exit_status_of([] { raise_106(); }), 106);
  EXPECT_EQ(written(error_handle),
            "Runtime error 106 at $00000000DEADBEEF\r\n"
            "  $00000000DEADBEEF\r\n"
            "  $0000000000401234\r\n"
            "  $0000000000002222\r\n"
            "\r\n");
  // The waiting bytes go out after the report.
  ASSERT_EQ(os.writes.size(), 6u);
  EXPECT_EQ(os.writes.back().handle, output_handle);
  EXPECT_EQ(os.writes.back().bytes, "waiting");
}

TEST_F(RuntimeTest, CheckRaisesAtItsReturnPoint) {
  pending_error_code = 0;
  check();  // nothing pending: returns
  pending_error_code = 6;
  EXPECT_EQ(exit_status_of([] { check(); }), 6);
  EXPECT_EQ(pending_error_code, 0);
  EXPECT_EQ(written(error_handle).rfind("Runtime error 6 at $", 0), 0u);
}

TEST_F(RuntimeTest, ReportOnAnUnwritableStandardErrorStopsAtItsFirstLine) {
  os.write_outcomes = {{-1, 6}};
  EXPECT_EQ(exit_status_of([] { raise_106(); }), 106);
  EXPECT_TRUE(os.writes.empty());
}

TEST_F(RuntimeTest, NormalEndWritesNothing) {
  EXPECT_EQ(exit_status_of([] { end_program(); }), 0);
  EXPECT_TRUE(os.writes.empty());
}

TEST(BacktraceLine, AddressOnlyFormHasSixteenDigits) {
  EXPECT_EQ(address_only_line(0x1234).view(), "  $0000000000001234");
  EXPECT_EQ(address_only_line(0xFEDCBA9876543210).view(), "  $FEDCBA9876543210");
}

}  // namespace
}  // namespace console::testing
