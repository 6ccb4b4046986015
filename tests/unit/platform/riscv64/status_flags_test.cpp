#include <gtest/gtest.h>

#include <cstdint>

#include "console/platform/floating_point.hpp"
#include "console/platform/processors/processor.hpp"

namespace console::platform::processor {
namespace {

namespace flag = floating_point_flag;

volatile double large = 1e300, tiny = 1e-300, zero = 0.0, three = 3.0;
volatile double result = 0.0;

// The flags an operation leaves, read from the processor and mapped.
template <typename Operation>
std::uint32_t flags_after(Operation operation) {
  load_start_up_floating_point_setting();
  operation();
  const auto status = static_cast<std::uint32_t>(floating_point_setting().status);
  load_start_up_floating_point_setting();
  return floating_point_flags(status);
}

TEST(Riscv64StatusFlags, OperationsSetTheirNeutralFlags) {
  EXPECT_EQ(flags_after([] { result = large * large; }), flag::overflow | flag::inexact_result);
  EXPECT_EQ(flags_after([] { result = 1.0 / zero; }), flag::divide_by_zero);
  EXPECT_EQ(flags_after([] { result = zero / zero; }), flag::invalid_operation);
  EXPECT_EQ(flags_after([] { result = tiny * tiny; }), flag::underflow | flag::inexact_result);
  EXPECT_EQ(flags_after([] { result = 1.0 / three; }), flag::inexact_result);
  EXPECT_EQ(flags_after([] { result = three * three; }), 0u);
}

// Only invalid operation, division by zero and overflow are faults; the
// rounding mode beside the flags in fcsr is no flag.
TEST(Riscv64StatusFlags, UnmaskedFlagsAndRoundingMode) {
  EXPECT_EQ(floating_point_flags(unmasked_status_flags),
            flag::invalid_operation | flag::divide_by_zero | flag::overflow);
  EXPECT_EQ(floating_point_flags(0xE0), 0u);
  EXPECT_EQ(floating_point_flags(0xFF),
            flag::invalid_operation | flag::divide_by_zero | flag::overflow | flag::underflow | flag::inexact_result);
}

}  // namespace
}  // namespace console::platform::processor
