// Back-trace lines with the location part, from a fixture program's line
// information as the fake platform's executable file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/errors/backtrace.hpp"
#include "tests/unit/errors/backtrace_report.hpp"
#include "tests/unit/line_fixtures.hpp"
#include "tests/unit/report_headers.hpp"

namespace console::testing {
namespace {

class LocatedBacktraceTest : public BacktraceTest {
 protected:
  // Makes the unoptimised DWARF 2 fixture the program, loaded `displacement`
  // bytes above its link address, and returns two of its addresses whose
  // routine, file and line addr2line knows.
  std::vector<Expected> use_fixture(std::uintptr_t displacement) {
    const std::string name = "line_fixture_dwarf2_O0";
    os.executable = file_bytes(fixture_program(name));
    os.displacement = displacement;
    std::vector<Expected> known;
    for (const Expected& row : expectations(name))
      if (!row.fault && row.routine != "*" && known.size() < 2 && (known.empty() || known[0].routine != row.routine))
        known.push_back(row);
    return known;
  }
};

std::string located(const Expected& row, std::uintptr_t displacement) {
  ShortText line = address_only_line(row.address + displacement);
  return std::string(line.view()) + "  " + row.routine + ",  line " + std::to_string(row.line) + " of " + row.file;
}

TEST_F(LocatedBacktraceTest, ReportLinesNameRoutineLineAndFile) {
  const std::uintptr_t displacement = 0x55550000;
  const auto rows = use_fixture(displacement);
  ASSERT_EQ(rows.size(), 2u);
  error_address = rows[0].address + displacement;
  caller_address = rows[1].address + displacement;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  ShortText error_hex;
  append_hex(error_hex, error_address);
  EXPECT_EQ(written(error_handle), error_header(106, error_hex.view()) + located(rows[0], displacement) + "\r\n" +
                                       located(rows[1], displacement) +
                                       "\r\n"
                                       "  $0000000000002222\r\n"  // not in the line information
                                       "\r\n");
  // Opened by the report, closed by the exit sequence.
  EXPECT_EQ(os.files_opened, 1);
  EXPECT_EQ(os.files_closed, 1);
}

TEST_F(LocatedBacktraceTest, AFaultingInstructionIsPlacedByItself) {
  use_fixture(0);
  // The first instruction of each routine: as a return address it would be
  // placed by the code before it, in another routine or none.
  for (const Expected& row : expectations("line_fixture_dwarf2_O0")) {
    if (!row.fault || row.routine == "*") continue;
    SCOPED_TRACE(row.address);
    EXPECT_EQ(backtrace_line(row.address, CodeAddress::faulting_instruction).view(), located(row, 0));
  }
}

TEST_F(LocatedBacktraceTest, AnswersAreRememberedUntilCloseDown) {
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

TEST_F(LocatedBacktraceTest, TheLineInformationHoldsNoMemoryAfterCloseDown) {
  const auto rows = use_fixture(0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(backtrace_line(rows[0].address).view(), located(rows[0], 0));
  EXPECT_GT(os.memory_blocks, 0);
  close_program_line_info();
  EXPECT_EQ(os.memory_blocks, 0);
}

TEST_F(LocatedBacktraceTest, WithoutMemoryFromTheOsTheReportIsAddressOnly) {
  const auto rows = use_fixture(0);
  ASSERT_EQ(rows.size(), 2u);
  os.memory_fails = true;
  error_address = rows[0].address;
  caller_address = rows[1].address;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  ShortText error_hex;
  append_hex(error_hex, error_address);
  EXPECT_EQ(written(error_handle), error_header(106, error_hex.view()) +
                                       std::string(address_only_line(error_address).view()) + "\r\n" +
                                       std::string(address_only_line(caller_address).view()) +
                                       "\r\n"
                                       "  $0000000000002222\r\n"
                                       "\r\n");
}

// Compressed sections are not decoded: where the same program with plain
// sections names routine, line and file, its lines are address-only.
TEST_F(LocatedBacktraceTest, CompressedDebuggingSectionsGiveAddressOnlyLines) {
  if (std::string_view(LINE_FIXTURE_COMPRESSED).empty()) GTEST_SKIP() << "no fixture with compressed sections";
  os.executable = file_bytes(fixture_program(LINE_FIXTURE_COMPRESSED));
  int compared = 0;
  for (const Expected& row : expectations("line_fixture_dwarf4_O2")) {
    if (row.routine == "*" || row.file.empty()) continue;
    SCOPED_TRACE(row.address);
    EXPECT_EQ(backtrace_line(row.address).view(), address_only_line(row.address).view());
    ++compared;
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(os.files_opened, 1);
}

TEST_F(LocatedBacktraceTest, AddressesOutsideTheProgramAreNotLookedUp) {
  const auto rows = use_fixture(0);
  ASSERT_FALSE(rows.empty());
  os.image_end = rows[0].address;
  EXPECT_EQ(backtrace_line(rows[0].address).view(), address_only_line(rows[0].address).view());
  EXPECT_EQ(os.files_opened, 0);
}

}  // namespace
}  // namespace console::testing
