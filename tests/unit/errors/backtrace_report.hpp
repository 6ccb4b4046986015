// A fresh line-information reader around each test, and an exit report
// raised with a given error address and one caller.
#pragma once

#include <cstdint>

#include "console/errors/runtime_error.hpp"
#include "console/line_info/program_line_info.hpp"
#include "console/platform/stack.hpp"
#include "tests/unit/console_fixture.hpp"

namespace console::testing {

class BacktraceTest : public ConsoleTest {
 protected:
  void SetUp() override {
    close_program_line_info();
    ConsoleTest::SetUp();
  }
  void TearDown() override {
    close_program_line_info();
    ConsoleTest::TearDown();
  }
};

// The error address and one caller, on a frame chain that ends with a null
// frame reference.
inline std::uintptr_t error_address, caller_address;
[[noreturn]] inline void raise_with_one_caller() {
  std::uintptr_t records[4] = {0, caller_address, 0, 0x2222};
  records[0] = platform::frame_of_record(&records[2]);
  raise_runtime_error(106, error_address, platform::frame_of_record(&records[0]));
}

}  // namespace console::testing
