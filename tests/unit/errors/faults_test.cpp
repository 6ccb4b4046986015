#include "console/errors/faults.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "console/errors/fault_codes.hpp"
#include "tests/unit/console_fixture.hpp"

namespace console::testing {
namespace {

using platform::Fault;
using platform::FaultKind;
using platform::StackFrame;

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

std::uint32_t sse_control_status() {
  std::uint32_t value = 0;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

// How a fault ends the run: its run-time error code, in the report and as the
// exit status, and whether the floating-point start-up setting is loaded
// first (else the setting stays as the fault found it).
struct FaultEnding {
  FaultKind kind;
  std::uint32_t sse_status;
  int code;
  bool loads_setting;
};

TEST_F(FaultTest, EveryKindEndsTheRunWithItsCode) {
  const FaultEnding endings[] = {
      {FaultKind::integer_divide_by_zero, 0, 200, false},
      {FaultKind::array_bounds_exceeded, 0, 201, false},
      {FaultKind::stack_overflow, 0, 202, false},
      {FaultKind::float_overflow, 0, 205, true},
      {FaultKind::float_denormal_operand, 0, 206, true},
      {FaultKind::float_underflow, 0, 206, true},
      {FaultKind::float_inexact_result, 0, 207, true},
      {FaultKind::float_invalid_operation, 0, 207, true},
      {FaultKind::float_stack_check, 0, 207, true},
      {FaultKind::float_divide_by_zero, 0, 208, true},
      {FaultKind::bus_error, 0, 214, false},
      {FaultKind::integer_overflow, 0, 215, false},
      {FaultKind::access_violation, 0, 216, false},
      {FaultKind::illegal_instruction, 0, 216, true},
      {FaultKind::control_c_exit, 0, 217, false},
      {FaultKind::privileged_instruction, 0, 218, false},
      {FaultKind::other, 0x3F, 255, false},  // the status flags tell nothing for a named kind
      // The SSE status flags decide an unnamed floating-point fault; the
      // control bits above them do not count.
      {FaultKind::float_unnamed, 0x1900 | 0x28, 205, true},  // overflow and inexact: a product too large
      {FaultKind::float_unnamed, 0x3F, 207, true},           // invalid operation is tested first
      {FaultKind::float_unnamed, 0x02 | 0x04, 206, true},    // denormal before division by zero
      {FaultKind::float_unnamed, 0x04 | 0x08, 208, true},
      {FaultKind::float_unnamed, 0x10 | 0x20, 206, true},
      {FaultKind::float_unnamed, 0x20, 207, true},
      {FaultKind::float_unnamed, 0x1F80, 255, true},  // no flag set
  };
  // A kind the platform can report but the rows leave out would go untested.
  for (int kind = 0; kind <= static_cast<int>(FaultKind::other); ++kind) {
    EXPECT_TRUE(std::any_of(std::begin(endings), std::end(endings),
                            [kind](const FaultEnding& e) { return static_cast<int>(e.kind) == kind; }))
        << "no row for kind " << kind;
  }
  for (const FaultEnding& e : endings) {
    platform::fake::reset();
    start_runtime();
    install_fault_handling();
    restore_process_floating_point();
    const std::uint32_t before = sse_control_status();
    EXPECT_EQ(fault_and_report({e.kind, 8, 0x401000, e.sse_status}), e.code)
        << "kind " << static_cast<int>(e.kind) << ", status " << e.sse_status;
    EXPECT_EQ(written(output_handle), "Runtime error " + std::to_string(e.code) +
                                          " at $0000000000401000\r\n"
                                          "  $0000000000401000\r\n"
                                          "\r\n");
    EXPECT_EQ(sse_control_status(), e.loads_setting ? 0x1900 : before)
        << "kind " << static_cast<int>(e.kind) << ", status " << e.sse_status;
  }
}

TEST_F(FaultTest, HardwareFaultReportOnStandardOutputThenTheWaitingBytes) {
  ASSERT_EQ(os.fault_handler, &handle_fault);
  os.stack = {{0x401100, 0}, {0x401200, 0x7000}, {0x401300, 0}, {0, 0}, {0x401400, 0x8000}};
  write_text(0, standard_output(), "waiting");
  EXPECT_EQ(fault_and_report({FaultKind::integer_divide_by_zero, 8, 0x401000, 0}), 200);
  EXPECT_EQ(os.walked_from, 0x401000u);
  EXPECT_EQ(written(output_handle),
            "Runtime error 200 at $0000000000401000\r\n"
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
