// A fresh fake OS and freshly opened standard streams for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform/fake/fake_platform.hpp"
#include "console/runtime.hpp"
#include "console/text_stream.hpp"

namespace console::testing {

struct FloatingPointSetting {
  std::uint16_t x87_control;
  std::uint32_t sse_control;
};
// Taken before any test runs.
inline const FloatingPointSetting process_floating_point = [] {
  FloatingPointSetting setting{};
  asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(setting.x87_control), "=m"(setting.sse_control));
  return setting;
}();

class ConsoleTest : public ::testing::Test {
 protected:
  // The test process keeps its own floating-point setting: the x87 control
  // word and the SSE control/status register it started with. (The C
  // library's default environment would not do: mingw-w64 leaves the SSE
  // unit's setting as it finds it.)
  void SetUp() override {
    platform::fake::reset();
    start_runtime();
    restore_floating_point();
  }
  void TearDown() override { restore_floating_point(); }
  static void restore_floating_point() {
    asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1"
                 :
                 : "m"(process_floating_point.x87_control), "m"(process_floating_point.sse_control));
  }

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

}  // namespace console::testing
