// A fresh fake OS and freshly opened standard streams for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/errors/faults.hpp"
#include "console/errors/raise.hpp"
#include "console/errors/runtime_error.hpp"
#include "console/errors/unwinding_raise.hpp"
#include "console/io/text_stream.hpp"
#include "console/platform/fake/fake_platform.hpp"
#include "console/runtime/startup.hpp"
#include "tests/unit/floating_point_setting.hpp"

namespace console::testing {

class ConsoleTest : public ::testing::Test {
 protected:
  // The test process keeps its own floating-point setting. Raises unwind, as
  // in a program with the C++ exception support.
  void SetUp() override {
    platform::fake::reset();
    start_unwinding_raise();
    start_runtime();
    restore_process_floating_point();
  }
  void TearDown() override { restore_process_floating_point(); }

  platform::fake::State& os = platform::fake::state();
  static constexpr platform::Handle input_handle = 100, output_handle = 101, error_handle = 102;

  // Sizes of the write calls made so far.
  std::vector<std::size_t> write_sizes() const {
    std::vector<std::size_t> sizes;
    for (const auto& call : os.writes) sizes.push_back(call.bytes.size());
    return sizes;
  }
  std::string written(platform::Handle handle) const { return platform::fake::written_to(handle); }
};

// Runs `action`, which must end the process; gives the exit status.
template <typename Action>
int exit_status_of(Action action) {
  try {
    action();
  } catch (const platform::fake::Exit& exit) {
    return exit.status;
  }
  ADD_FAILURE() << "the process did not end";
  return -1;
}

// Runs `action` as the start-up wrapper runs the program's main routine: it
// must carry an exception out, which the wrapper reports before the process
// ends; gives the exit status.
template <typename Action>
int exit_status_through_the_wrapper(Action action) {
  bool carried = false;
  const int status = exit_status_of([&] {
    try {
      action();
    } catch (const Unwinding&) {
      carried = true;
      report_active_exception();
    }
  });
  EXPECT_TRUE(carried) << "nothing reached the wrapper";
  return status;
}

// Runs `action` with no unwinder installed: its raise must end the run with
// the report, from where it is raised; gives the exit status.
template <typename Action>
int exit_status_straight_from_the_raise(Action action) {
  install_raise_unwinder(nullptr);
  const int status = exit_status_of(action);
  start_unwinding_raise();
  return status;
}

}  // namespace console::testing
