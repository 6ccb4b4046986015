#include "console/backtrace.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/program_line_info.hpp"
#include "console/runtime.hpp"
#include "console_fixture.hpp"
#include "tests/unit/line_fixtures.hpp"

namespace console::testing {
namespace {

class BacktraceTest : public ConsoleTest {
 protected:
  void SetUp() override {
    close_program_line_info();
    ConsoleTest::SetUp();
  }
  void TearDown() override { close_program_line_info(); }

  // Makes the unoptimised DWARF 2 fixture the program, loaded `displacement`
  // bytes above its link address, and returns two of its addresses whose
  // routine, file and line addr2line knows.
  std::vector<Expected> use_fixture(std::uintptr_t displacement) {
    const std::string name = "line_fixture_dwarf2_O0";
    os.executable = file_bytes(fixture_path(name));
    os.displacement = displacement;
    std::vector<Expected> known;
    for (const Expected& row : expectations(name))
      if (row.routine != "*" && known.size() < 2 && (known.empty() || known[0].routine != row.routine))
        known.push_back(row);
    return known;
  }
};

std::string located(const Expected& row, std::uintptr_t displacement) {
  ShortText line = address_only_line(row.address + displacement);
  return std::string(line.view()) + "  " + row.routine + ",  line " + std::to_string(row.line) + " of " + row.file;
}

int exit_status_of(void (*action)()) {
  try {
    action();
  } catch (const platform::fake::Exit& exit) {
    return exit.status;
  }
  ADD_FAILURE() << "the process did not end";
  return -1;
}

// The error address and one caller, on a frame chain that ends with a null
// frame reference.
std::uintptr_t error_address, caller_address;
[[noreturn]] void raise_with_one_caller() {
  std::uintptr_t frames[4] = {0, caller_address, 0, 0x2222};
  frames[0] = reinterpret_cast<std::uintptr_t>(&frames[2]);
  raise_runtime_error(106, error_address, reinterpret_cast<std::uintptr_t>(&frames[0]));
}

TEST_F(BacktraceTest, AnUnreadableExecutableGivesAddressOnlyLinesAndTheWholeReport) {
  error_address = 0x1234;
  caller_address = 0x5678;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  EXPECT_EQ(written(error_handle),
            "Runtime error 106 at $0000000000001234\r\n"
            "  $0000000000001234\r\n"
            "  $0000000000005678\r\n"
            "  $0000000000002222\r\n"
            "\r\n");
  EXPECT_EQ(os.files_opened, 0);
}

TEST_F(BacktraceTest, ReportLinesNameRoutineLineAndFile) {
  const std::uintptr_t displacement = 0x55550000;
  const auto rows = use_fixture(displacement);
  ASSERT_EQ(rows.size(), 2u);
  error_address = rows[0].address + displacement;
  caller_address = rows[1].address + displacement;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  ShortText error_hex;
  append_hex(error_hex, error_address);
  EXPECT_EQ(written(error_handle), "Runtime error 106 at $" + std::string(error_hex.view()) + "\r\n" +
                                       located(rows[0], displacement) + "\r\n" + located(rows[1], displacement) +
                                       "\r\n"
                                       "  $0000000000002222\r\n"  // not in the line information
                                       "\r\n");
  // Opened by the report, closed by the exit sequence.
  EXPECT_EQ(os.files_opened, 1);
  EXPECT_EQ(os.files_closed, 1);
}

TEST_F(BacktraceTest, AnswersAreRememberedUntilCloseDown) {
  const auto rows = use_fixture(0);
  ASSERT_FALSE(rows.empty());
  const std::string expected = located(rows[0], 0);
  EXPECT_EQ(backtrace_line(rows[0].address).view(), expected);
  os.executable.reset();  // the file could not be opened again
  EXPECT_EQ(backtrace_line(rows[0].address).view(), expected);
  EXPECT_EQ(backtrace_line(rows[0].address + remembered_lookups).view(),  // the same slot, nothing known
            address_only_line(rows[0].address + remembered_lookups).view());
  EXPECT_EQ(os.files_opened, 1);
  close_program_line_info();
  EXPECT_EQ(os.files_closed, 1);
  EXPECT_EQ(backtrace_line(rows[0].address).view(), address_only_line(rows[0].address).view());
}

TEST_F(BacktraceTest, AddressesOutsideTheProgramAreNotLookedUp) {
  const auto rows = use_fixture(0);
  ASSERT_FALSE(rows.empty());
  os.image_end = rows[0].address;
  EXPECT_EQ(backtrace_line(rows[0].address).view(), address_only_line(rows[0].address).view());
  EXPECT_EQ(os.files_opened, 0);
}

TEST_F(BacktraceTest, AnExecutableWithoutLineInformationGivesAddressOnlyLines) {
  os.executable = std::string(
      "\x7F"
      "ELF",
      4);  // cut short
  EXPECT_EQ(backtrace_line(0x1234).view(), "  $0000000000001234");
  EXPECT_EQ(os.files_opened, 1);
}

}  // namespace
}  // namespace console::testing
