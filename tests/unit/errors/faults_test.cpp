#include "console/errors/faults.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "console/errors/fault_codes.hpp"
#include "console/platform/floating_point.hpp"
#include "console/runtime/exit_sequence.hpp"
#include "tests/unit/console_fixture.hpp"
#include "tests/unit/report_headers.hpp"

namespace console::testing {
namespace {

using platform::Fault;
using platform::FaultKind;
using platform::StackFrame;
namespace flag = platform::floating_point_flag;

class FaultTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    install_fault_handling();
  }

  // The fault handler as the platform calls it, and the start-up wrapper's
  // catch; gives the exit status.
  int fault_and_report(const Fault& fault) {
    return exit_status_through_the_wrapper([&] { os.fault_handler(fault); });
  }
};

// The floating-point start-up setting, as the processor then holds it.
platform::FloatingPointSetting start_up_floating_point() {
  platform::load_start_up_floating_point_setting();
  const platform::FloatingPointSetting setting = platform::floating_point_setting();
  restore_process_floating_point();
  return setting;
}

TEST_F(FaultTest, EveryKindEndsTheRunWithTheCodeItIsClassifiedAs) {
  // The report and the exit status carry the classified code, and the
  // floating-point start-up setting is loaded first exactly when the
  // classification asks for it (else the setting stays as the fault found it).
  const platform::FloatingPointSetting start_up = start_up_floating_point();
  for (int kind = 0; kind <= static_cast<int>(FaultKind::other); ++kind) {
    const Fault fault{static_cast<FaultKind>(kind), 8, 0x401000, flag::overflow | flag::inexact_result};
    const FaultCode classified = classify_fault(fault);
    platform::fake::reset();
    start_runtime();
    install_fault_handling();
    restore_process_floating_point();
    const platform::FloatingPointSetting before = platform::floating_point_setting();
    EXPECT_EQ(fault_and_report(fault), classified.code) << "kind " << kind;
    EXPECT_EQ(written(output_handle), error_header(classified.code, "0000000000401000") +
                                          "  $0000000000401000\r\n"
                                          "\r\n");
    EXPECT_EQ(platform::floating_point_setting(), classified.resets_floating_point ? start_up : before)
        << "kind " << kind;
  }
}

TEST(FaultCodes, UnnamedFloatingPointFaultIsToldByTheFirstStatusFlagSet) {
  const struct {
    std::uint32_t flags;
    std::int32_t code;
  } cases[] = {
      {flag::overflow | flag::inexact_result, 205},  // a product too large
      {0x3F, 207},                                   // invalid operation is tested first
      {flag::denormal_operand | flag::divide_by_zero, 206},
      {flag::divide_by_zero | flag::overflow, 208},
      {flag::underflow | flag::inexact_result, 206},
      {flag::inexact_result, 207},
      {0, 255},  // no flag set
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_fault({FaultKind::float_unnamed, 8, 0, c.flags}), (FaultCode{c.code, true})) << c.flags;
  }
  // A named kind does not look at the flags.
  EXPECT_EQ(classify_fault({FaultKind::float_overflow, 8, 0, flag::invalid_operation}).code, 205);
  EXPECT_EQ(classify_fault({FaultKind::other, 8, 0, 0x3F}), (FaultCode{255, false}));
}

TEST_F(FaultTest, HardwareFaultReportOnStandardOutputThenTheWaitingBytes) {
  ASSERT_EQ(os.fault_handler, &handle_fault);
  os.stack = {{0x401100, 0}, {0x401200, 0x7000}, {0x401300, 0}, {0, 0}, {0x401400, 0x8000}};
  write_text(0, standard_output(), "waiting");
  EXPECT_EQ(fault_and_report({FaultKind::integer_divide_by_zero, 8, 0x401000, 0}), 200);
  EXPECT_EQ(os.walked_from, 0x401000u);
  EXPECT_EQ(written(output_handle), error_header(200, "0000000000401000") +
                                        "  $0000000000401000\r\n"
                                        "  $0000000000401200\r\n"
                                        "  $0000000000401300\r\n"
                                        "\r\n"
                                        "waiting");
  EXPECT_EQ(written(error_handle), "");
}

TEST_F(FaultTest, ReportThatCannotBeWrittenKeepsTheCode) {
  os.write_outcomes = {{-1, 6}};
  EXPECT_EQ(fault_and_report({FaultKind::stack_overflow, 11, 0x401000, 0}), 202);
  EXPECT_TRUE(os.writes.empty());
}

TEST_F(FaultTest, FaultWhileOneIsCarriedEndsTheRunAtOnce) {
  try {
    os.fault_handler({FaultKind::access_violation, 11, 0x401000, 0});
  } catch (const Unwinding&) {
  }
  try {
    os.fault_handler({FaultKind::illegal_instruction, 4, 0x402000, 0});
    ADD_FAILURE() << "the second fault was raised";
  } catch (const platform::fake::Exit& exit) {
    EXPECT_EQ(exit.status, 216);
  }
  EXPECT_TRUE(os.writes.empty());
}

TEST_F(FaultTest, FaultWhileTheExitReportIsWrittenEndsTheRunWithItsCode) {
  begin_exit_report(106);
  EXPECT_EQ(exit_status_of([&] { os.fault_handler({FaultKind::access_violation, 11, 0x401000, 0}); }), 106);
  EXPECT_TRUE(os.writes.empty());
}

// A fault signal another process sent while an exception is on its way or
// its report is written returns to the interrupted work, which then ends the
// run as it would have; a real fault still ends it at once. With nothing in
// progress, a sent signal is a fault like any other.
TEST_F(FaultTest, SentSignalLeavesTheExceptionInProgressToEndTheRun) {
  const Fault sent{FaultKind::other, 11, 0x401000, 0, true};
  const Fault real{FaultKind::access_violation, 11, 0x402000, 0};
  begin_exit_report(106);
  EXPECT_NO_THROW(os.fault_handler(sent)) << "the sent signal cut the exit report short";
  EXPECT_EQ(exit_status_of([&] { os.fault_handler(real); }), 106);

  reset_active_exception();
  try {
    os.fault_handler(real);
  } catch (const Unwinding&) {
  }
  EXPECT_NO_THROW(os.fault_handler(sent)) << "the sent signal ended a carried fault";
  EXPECT_TRUE(active_exception_raised());
  EXPECT_EQ(active_exception().address, 0x402000u);
  EXPECT_TRUE(os.writes.empty());

  // Between an operation that sets a code and the check after it.
  reset_active_exception();
  pending_error_code = 106;
  EXPECT_NO_THROW(os.fault_handler(sent)) << "the sent signal took the pending error's place";
  EXPECT_EQ(exit_status_of([] { check(); }), 106);
  EXPECT_EQ(written(error_handle).rfind(error_header_prefix(106), 0), 0u) << written(error_handle);
  EXPECT_EQ(written(output_handle), "");

  reset_active_exception();
  pending_error_code = 0;
  EXPECT_EQ(fault_and_report(sent), 255);
}

// A sent signal that arrives as soon as a run-time error is recorded, on the
// way to its exit report: the exit report alone, whole.
TEST_F(FaultTest, SentSignalOnTheWayToTheExitReportLeavesItWhole) {
  start_runtime_errors([](std::int32_t status) {
    platform::fake::state().fault_handler({FaultKind::other, 11, 0x401000, 0, true});
    run_exit_sequence(status);
  });
  EXPECT_EQ(exit_status_of([] { raise_runtime_error(106, 0xDEADBEEF, 0); }), 106);
  EXPECT_EQ(written(error_handle), error_header(106, "00000000DEADBEEF") + "  $00000000DEADBEEF\r\n\r\n");
  EXPECT_EQ(written(output_handle), "");
}

struct WalkCase {
  const char* name;
  std::vector<StackFrame> stack;
  std::uintptr_t starting_frame;
  std::vector<std::uintptr_t> recorded;
};

TEST_F(FaultTest, UnwindWalkRecordsCallersBeyondTheStartingFrame) {
  std::vector<StackFrame> deep;
  for (std::uintptr_t at = 1; at <= 20; ++at) deep.push_back({0x500000 + at, 0x9000 + at});
  std::vector<std::uintptr_t> first_sixteen;
  for (std::uintptr_t at = 1; at <= 16; ++at) first_sixteen.push_back(0x500000 + at);
  const WalkCase cases[] = {
      {"frames at or below the starting frame are not recorded, later ones all are",
       {{0x1, 0x100}, {0x2, 0x200}, {0x3, 0}, {0x4, 0x300}, {0x5, 0}, {0x6, 0x50}},
       0x200,
       {0x4, 0x5, 0x6}},
      {"no starting frame: recording begins at the first non-null frame",
       {{0x1, 0}, {0x2, 0}, {0x3, 0x10}, {0x4, 0}},
       0,
       {0x3, 0x4}},
      {"a null address ends the walk", {{0x1, 0x10}, {0, 0x20}, {0x3, 0x30}}, 0, {0x1}},
      {"null frames all the way: nothing recorded", {{0x1, 0}, {0x2, 0}}, 0, {}},
      {"at most sixteen", deep, 0, first_sixteen},
  };
  for (const WalkCase& c : cases) {
    os.stack = c.stack;
    ActiveException exception;
    exception.caller_count = 5;  // the walk starts afresh
    record_callers(exception, 0x1234, c.starting_frame);
    EXPECT_EQ(std::vector<std::uintptr_t>(exception.callers, exception.callers + exception.caller_count), c.recorded)
        << c.name;
  }
}

}  // namespace
}  // namespace console::testing
