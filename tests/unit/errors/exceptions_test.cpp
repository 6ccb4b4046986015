/*
 * Checks how run-time error codes and hardware faults turn into exception objects, and how a
 * raised object ends the run. The first tests call the two conversions directly and compare class,
 * message and code; the later ones raise through the start-up wrapper and look at the exit status,
 * 217, and at what was written. They share the pending error code, which check() turns into a
 * raise, and the handlers that the fixture installs before each test.
 */
#include "console/errors/exceptions.hpp"

#include <cstdint>
#include <string>

#include "console/errors/faults.hpp"
#include "tests/unit/console_fixture.hpp"
#include "tests/unit/report_headers.hpp"

namespace console::testing {
namespace {

class ExceptionTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    install_fault_handling();
    install_exception_conversion();
  }
  // The handlers outlive a test, so they are cleared here; left in place, they would turn a later
  // test's plain run-time error into an exception that ends with 217.
  void TearDown() override {
    install_runtime_error_handler(nullptr);
    install_fault_conversion({});
    ConsoleTest::TearDown();
  }
};

struct ConversionCase {
  std::int32_t code;
  const char* class_name;
  const char* message;
  // The code the object carries: the run-time error's own for EInOutError, 0 for the other
  // classes.
  std::int32_t object_code;
};

TEST_F(ExceptionTest, RunTimeErrorCodesBecomeObjects) {
  // Codes outside the table fall to EInOutError, with the number padded to three digits: 7 gives
  // 007 and 1234 stays as it is. Code 212 keeps a literal %x, since this conversion is given no
  // system code to put there.
  const ConversionCase cases[] = {
      {1, "EOutOfMemory", "Out of memory", 0},
      {203, "EOutOfMemory", "Out of memory", 0},
      {204, "EInvalidPointer", "Invalid pointer operation", 0},
      {200, "EDivByZero", "Division by zero", 0},
      {201, "ERangeError", "Range check error", 0},
      {205, "EOverflow", "Floating point overflow", 0},
      {212, "EExternalException", "External exception %x", 0},
      {217, "EControlC", "Control-C hit", 0},
      {224, "EVariantError", "Variant doesn't contain an array", 0},
      {233, "ESigQuit", "SIGQUIT signal received.", 0},  // the table before the input/output codes
      {236, "EThreadError", "Thread error", 0},
      {2, "EInOutError", "File not found", 2},
      {5, "EInOutError", "Access denied", 5},
      {6, "EInOutError", "Invalid file handle", 6},
      {15, "EInOutError", "Invalid drive specified", 15},
      {100, "EInOutError", "Read past end of file", 100},
      {101, "EInOutError", "Disk Full", 101},
      {106, "EInOutError", "Invalid input", 106},
      {7, "EInOutError", "Unknown Run-Time error : 007", 7},
      {99, "EInOutError", "Unknown Run-Time error : 099", 99},
      {995, "EInOutError", "Unknown Run-Time error : 995", 995},
      {1234, "EInOutError", "Unknown Run-Time error : 1234", 1234},
      {209, "EInOutError", "Unknown Run-Time error : 209", 209},  // a gap in the table
      {0, "EInOutError", "Unknown Run-Time error : 000", 0},
  };
  for (const ConversionCase& c : cases) {
    const ExceptionObject* object = exception_for_runtime_error(c.code);
    ASSERT_NE(object, nullptr) << c.code;
    EXPECT_EQ(object->class_name.view(), c.class_name) << c.code;
    EXPECT_EQ(object->message.view(), c.message) << c.code;
    EXPECT_EQ(object->code, c.object_code) << c.code;
  }
}

// Pointers are compared, not contents: both out-of-memory codes give one shared object and 204
// gives the same one again, while two calls for 200 make two objects.
TEST_F(ExceptionTest, PreMadeObjectsAreRaisedAgain) {
  EXPECT_EQ(exception_for_runtime_error(1), exception_for_runtime_error(203));
  EXPECT_EQ(exception_for_runtime_error(204), exception_for_runtime_error(204));
  EXPECT_NE(exception_for_runtime_error(200), exception_for_runtime_error(200));
}

TEST_F(ExceptionTest, InputOutputObjectsClearThePendingCode) {
  // Codes 106 and 7 become EInOutError objects, which carry the code themselves, so the pending
  // one goes to 0; 201 and 1 become other classes and leave 42 alone.
  const struct {
    std::int32_t code;
    std::uint16_t pending_after;
  } cases[] = {{106, 0}, {7, 0}, {201, 42}, {1, 42}};
  for (const auto& c : cases) {
    pending_error_code = 42;
    exception_for_runtime_error(c.code);
    EXPECT_EQ(pending_error_code, c.pending_after) << c.code;
  }
  // The last row leaves 42 behind, which a later check() would raise.
  pending_error_code = 0;
}

// The second number shows only in an external exception's message, as upper-case hex without
// padding: 11 gives B. Code 1, out of memory when it comes as a run-time error, is external here.
TEST_F(ExceptionTest, FaultsBecomeObjectsOfTheTableOrExternalExceptions) {
  const struct {
    std::int32_t code;
    std::uint32_t os_code;
    const char* class_name;
    const char* message;
  } cases[] = {
      {205, 8, "EOverflow", "Floating point overflow"},
      {200, 8, "EDivByZero", "Division by zero"},
      {202, 11, "EStackOverflow", "Stack overflow"},
      {216, 11, "EAccessViolation", "Access violation"},
      {218, 11, "EPrivilege", "Privileged instruction"},
      {214, 7, "EBusError", "Bus error or misaligned data access"},
      {255, 8, "EExternalException", "External exception 8"},
      {255, 0xC0000005, "EExternalException", "External exception C0000005"},
      {255, 0, "EExternalException", "External exception 0"},
      {1, 11, "EExternalException", "External exception B"},  // no pre-made object for a fault
  };
  for (const auto& c : cases) {
    const ExceptionObject* object = exception_for_fault(c.code, c.os_code);
    EXPECT_EQ(object->class_name.view(), c.class_name) << c.code;
    EXPECT_EQ(object->message.view(), c.message) << c.code;
    EXPECT_EQ(object->code, 0) << c.code;
  }
}

TEST_F(ExceptionTest, CheckedErrorIsReportedAsAnException) {
  // Frames of the walk: the raise's own and the main routine's lie at or
  // below the error frame; the caller beyond it is recorded.
  os.stack = {{0x401010, 0x10}, {0x401020, 0}, {0x401030, UINTPTR_MAX}, {0x401040, 0}, {0, 0}};
  write_text(0, standard_output(), "waiting");
  EXPECT_EQ(exit_status_through_the_wrapper([] {
              pending_error_code = 106;
              check();
            }),
            217);
  const std::string report = written(error_handle);
  ASSERT_EQ(report.rfind(exception_header_start, 0), 0u) << report;
  // The raise's address depends on the build, so it is read from the header and must then appear
  // again as the first back-trace line.
  const std::string address = report.substr(exception_header_start.size(), 16);
  EXPECT_EQ(report, exception_header(address) +
                        "EInOutError: Invalid input\r\n"
                        "  $" +
                        address +
                        "\r\n"
                        "  $0000000000401030\r\n"
                        "  $0000000000401040\r\n"
                        "\r\n");
  EXPECT_EQ(os.walked_from, 0u);
  EXPECT_EQ(written(output_handle), "waiting");
}

// The unnamed kind is classified by its status flags, which here give the overflow class. Once
// converted, the fault is reported on standard error, where an unconverted one goes to standard
// output.
TEST_F(ExceptionTest, FaultIsReportedAsAnException) {
  EXPECT_EQ(exit_status_through_the_wrapper([] {
              platform::fake::state().fault_handler({platform::FaultKind::float_unnamed, 8, 0x401234, 0x28});
            }),
            217);
  EXPECT_EQ(written(error_handle), exception_header("0000000000401234") +
                                       "EOverflow: Floating point overflow\r\n"
                                       "  $0000000000401234\r\n"
                                       "\r\n");
  EXPECT_EQ(written(output_handle), "");
}

// A routine that raises an object through `raise_or_not`, called through a
// pointer so that the compiler places the call in line, as for any call that
// returns: its return point lies after the routine's start and before the
// return point of the call that follows it.
void pass(ExceptionObject*) {}
// Volatile makes each call load the pointer afresh, so the compiler cannot assume that the target
// is still pass.
void (*volatile raise_or_not)(ExceptionObject*) = pass;
std::uintptr_t next_return_point = 0;

// Must not be inlined: the builtin would then give the return point of the routine it was folded
// into.
[[gnu::noinline]] void note_return_point() {
  next_return_point = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
}

[[gnu::noinline]] void raising_routine() {
  raise_or_not(make_exception_object("EConvertError", "Invalid float format"));
  note_return_point();
}

TEST_F(ExceptionTest, RaisedObjectIsAttributedToTheCallersReturnPoint) {
  // The first run goes through pass and reaches note_return_point(), which sets the upper bound;
  // the second raises and never gets that far.
  raise_or_not = pass;
  raising_routine();
  raise_or_not = raise_exception;
  EXPECT_EQ(exit_status_through_the_wrapper(raising_routine), 217);
  const std::string report = written(error_handle);
  const std::string prefix(exception_header_start);
  ASSERT_EQ(report.rfind(prefix, 0), 0u) << report;
  const std::string address = report.substr(prefix.size(), 16);
  const std::uintptr_t attributed = std::stoull(address, nullptr, 16);
  EXPECT_GT(attributed, reinterpret_cast<std::uintptr_t>(&raising_routine));
  EXPECT_LT(attributed, next_return_point);
  EXPECT_EQ(report, prefix + address + ":\r\nEConvertError: Invalid float format\r\n  $" + address + "\r\n\r\n");
}

TEST_F(ExceptionTest, UnwritableStandardErrorStillEndsWith217) {
  // The write of the report fails, so nothing is recorded as written, yet the status is 217 and
  // not the pending 101.
  os.write_outcomes = {{-1, 6}};
  EXPECT_EQ(exit_status_through_the_wrapper([] {
              pending_error_code = 101;
              check();
            }),
            217);
  EXPECT_TRUE(os.writes.empty());
}

}  // namespace
}  // namespace console::testing
