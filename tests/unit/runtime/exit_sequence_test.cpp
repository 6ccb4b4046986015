/*
 * Raises a run-time error or ends the program normally, then checks the exit status and what the
 * fake system recorded: writes in order, files opened and closed. The error tests set
 * error_address and caller_address first, since raise_with_one_caller takes no arguments.
 */
#include "console/runtime/exit_sequence.hpp"

#include <string>

#include "tests/unit/errors/backtrace_report.hpp"
#include "tests/unit/report_headers.hpp"

namespace console::testing {
namespace {

using ExitSequenceTest = BacktraceTest;

TEST_F(ExitSequenceTest, ExitReportThenTheWaitingBytes) {
  write_text(0, standard_output(), "waiting");  // a statement the error interrupted
  error_address = 0xDEADBEEF;
  caller_address = 0x401234;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  EXPECT_EQ(written(error_handle), error_header(106, "00000000DEADBEEF") +
                                       "  $00000000DEADBEEF\r\n"
                                       "  $0000000000401234\r\n"
                                       "  $0000000000002222\r\n"
                                       "\r\n");
  // The waiting bytes go out after the report.
  ASSERT_EQ(os.writes.size(), 6u);
  // The report has five lines, counting the empty one, so the waiting text is the sixth write.
  EXPECT_EQ(os.writes.back().handle, output_handle);
  EXPECT_EQ(os.writes.back().bytes, "waiting");
}

TEST_F(ExitSequenceTest, NormalEndWritesNothing) {
  EXPECT_EQ(exit_status_of([] { end_program(); }), 0);
  EXPECT_TRUE(os.writes.empty());
}

TEST_F(ExitSequenceTest, CloseDownClosesTheFileThatTheReportOpened) {
  // Content without line information still has to be opened to find that out, and the exit must
  // close it again.
  os.executable = std::string("no line information in here");
  error_address = 0x401000;
  caller_address = 0x401234;
  EXPECT_EQ(exit_status_of(raise_with_one_caller), 106);
  EXPECT_EQ(os.files_opened, 1);
  EXPECT_EQ(os.files_closed, 1);
}

}  // namespace
}  // namespace console::testing
