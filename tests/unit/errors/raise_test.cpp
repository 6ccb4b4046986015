/*
 * Checks that a raise ends the run alike whether it unwinds to the start-up wrapper's catch or
 * goes straight to the report. Three small routines each make one kind of raise; the test runs
 * every case both ways from a freshly reset platform, then compares exit status, standard output
 * and standard error.
 */
#include "console/errors/raise.hpp"

#include <ostream>
#include <string>

#include "console/errors/exceptions.hpp"
#include "tests/unit/console_fixture.hpp"

namespace console::testing {
namespace {

struct Outcome {
  int status;
  std::string output, error;
  bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints mismatched outcomes with it.
void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "status " << outcome.status << ", output \"" << outcome.output << "\", error \"" << outcome.error << '"';
}

class RaiseTest : public ConsoleTest {
 protected:
  void TearDown() override {
    install_runtime_error_handler(nullptr);
    install_fault_conversion({});
    ConsoleTest::TearDown();
  }
};

// Each raise is made from one place, whichever way it then goes (the check
// is no sibling call: its return point lies here).
[[gnu::noinline]] void divide_by_zero() {
  platform::fake::state().fault_handler({platform::FaultKind::integer_divide_by_zero, 8, 0x401000, 0});
}
[[gnu::noinline]] void fail_a_check() {
  pending_error_code = 106;
  check();
  pending_error_code = 0;
}
[[gnu::noinline]] void raise_an_object() {
  raise_exception(make_exception_object("EConvertError", "Invalid float format"));
}

TEST_F(RaiseTest, StraightToTheReportEndsTheRunAsUnwindingToTheWrapperDoes) {
  const struct {
    const char* name;
    bool converted;
    void (*raise)();
  } cases[] = {
      {"hardware fault", false, divide_by_zero},
      {"hardware fault as an exception", true, divide_by_zero},
      {"checked run-time error as an exception", true, fail_a_check},
      {"raised object", true, raise_an_object},
  };
  for (const auto& c : cases) {
    Outcome outcomes[2];
    // The bool is also the index: outcomes[1] holds the unwinding run and outcomes[0] the straight
    // one.
    for (const bool unwinding : {true, false}) {
      platform::fake::reset();
      start_runtime();
      install_fault_handling();
      if (c.converted) install_exception_conversion();
      os.stack = {{0x401100, 0}, {0x401200, 0x7000}, {0x401300, UINTPTR_MAX}, {0, 0}};
      write_text(0, standard_output(), "waiting");
      const int status =
          unwinding ? exit_status_through_the_wrapper(c.raise) : exit_status_straight_from_the_raise(c.raise);
      outcomes[unwinding] = {status, written(output_handle), written(error_handle)};
      // Cleared in every pass, so a row that wants no conversion gets none wherever it stands in
      // the table.
      install_runtime_error_handler(nullptr);
      install_fault_conversion({});
    }
    EXPECT_EQ(outcomes[false], outcomes[true]) << c.name;
    // Two equal outcomes could be equally wrong, so the status is also held to a fixed value, and
    // the report must reach its closing blank line, on standard error when converted and on
    // standard output otherwise.
    EXPECT_EQ(outcomes[false].status, c.converted ? 217 : 200) << c.name;
    EXPECT_NE((c.converted ? outcomes[false].error : outcomes[false].output).find("\r\n\r\n"), std::string::npos)
        << c.name << ": the report is whole";
  }
}

}  // namespace
}  // namespace console::testing
