#include "console/errors/runtime_error.hpp"

#include <cstdint>
#include <string>

#include "console/errors/backtrace.hpp"
#include "console/platform/stack.hpp"
#include "tests/unit/console_fixture.hpp"
#include "tests/unit/report_headers.hpp"

namespace console::testing {
namespace {

using RuntimeErrorTest = ConsoleTest;

// A frame chain on the test's own stack, above the report's frames: the
// error frame's caller, then a caller whose frame reference is null.

[[noreturn]] void raise_106() {
  std::uintptr_t records[4] = {0, 0x401234, 0, 0x2222};  // inner frame, then outer frame
  records[0] = platform::frame_of_record(&records[2]);
  raise_runtime_error(106, 0xDEADBEEF, platform::frame_of_record(&records[0]));
}

// A routine that runs a check on the code in `failing_code`: the return
// address of its call of check lies after the routine's start and before the
// return point of the call that follows it.
volatile std::uint16_t failing_code = 0;
std::uintptr_t next_return_point = 0, routine_frame = 0;

[[gnu::noinline]] void note_return_point() {
  next_return_point = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
}

[[gnu::noinline]] void checking_routine() {
  routine_frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  pending_error_code = failing_code;
  check();
  note_return_point();
}

// Takes the error frame that the check hands on, then raises the same error
// without a frame, so that the report walks no callers: the fake platform
// steps out of a frame through its saved frame pointer, which Windows frames
// do not chain.
std::uintptr_t raised_frame = 0;
void take_the_frame(std::int32_t code, std::uintptr_t address, std::uintptr_t frame) {
  raised_frame = frame;
  install_runtime_error_handler(nullptr);
  raise_runtime_error(code, address, 0);
}

std::string hex(std::uintptr_t address) {
  ShortText text;
  append_hex(text, address);
  return std::string(text.view());
}

TEST_F(RuntimeErrorTest, CheckRaisesAtItsReturnPointWithItsCallersFrame) {
  failing_code = 0;
  checking_routine();  // nothing pending: returns
  failing_code = 6;
  install_runtime_error_handler(take_the_frame);
  EXPECT_EQ(exit_status_of(checking_routine), 6);
  install_runtime_error_handler(nullptr);
  EXPECT_EQ(pending_error_code, 0);
  EXPECT_EQ(raised_frame, routine_frame);
  const std::string report = written(error_handle);
  const std::string prefix = error_header_prefix(6);
  ASSERT_EQ(report.rfind(prefix, 0), 0u) << report;
  const std::uintptr_t address = std::stoull(report.substr(prefix.size(), 16), nullptr, 16);
  EXPECT_GT(address, reinterpret_cast<std::uintptr_t>(&checking_routine));
  EXPECT_LT(address, next_return_point);
  EXPECT_EQ(report, prefix + hex(address) + "\r\n  $" + hex(address) + "\r\n\r\n");
}

TEST_F(RuntimeErrorTest, ReportOnAnUnwritableStandardErrorStopsAtItsFirstLine) {
  os.write_outcomes = {{-1, 6}};
  EXPECT_EQ(exit_status_of([] { raise_106(); }), 106);
  EXPECT_TRUE(os.writes.empty());
}

TEST(BacktraceLine, AddressOnlyFormHasSixteenDigits) {
  EXPECT_EQ(address_only_line(0x1234).view(), "  $0000000000001234");
  EXPECT_EQ(address_only_line(0xFEDCBA9876543210).view(), "  $FEDCBA9876543210");
}

}  // namespace
}  // namespace console::testing
