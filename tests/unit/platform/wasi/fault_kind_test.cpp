// The engine's trap messages to fault kinds, as Node and chromium word them,
// with the shadow stack's pointer: past the stack's base (wrapped below 0)
// an access out of bounds is a stack overflow.
#include "console/platform/wasi/fault_kind.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace console::platform::wasi {
namespace {

constexpr std::uint32_t stack_base = 8 * 1024 * 1024;
constexpr std::uint32_t within = stack_base - 4096;
constexpr std::uint32_t wrapped = 0xFFFFFF80;

struct KindCase {
  const char* message;
  std::uint32_t stack_pointer;
  FaultKind kind;
};

TEST(WasiFaultKind, EachTrapMessage) {
  const KindCase cases[] = {
      {"divide by zero", within, FaultKind::integer_divide_by_zero},
      {"remainder by zero", within, FaultKind::integer_divide_by_zero},
      {"divide result unrepresentable", within, FaultKind::integer_overflow},
      {"float unrepresentable in integer range", within, FaultKind::integer_overflow},
      {"unreachable", within, FaultKind::illegal_instruction},
      {"memory access out of bounds", within, FaultKind::access_violation},
      {"memory access out of bounds", wrapped, FaultKind::stack_overflow},
      {"memory access out of bounds", stack_base, FaultKind::access_violation},
      {"table index is out of bounds", within, FaultKind::access_violation},
      {"null function or function signature mismatch", within, FaultKind::access_violation},
      {"Maximum call stack size exceeded", within, FaultKind::stack_overflow},
      {"RuntimeError: divide by zero", within, FaultKind::integer_divide_by_zero},  // a message with its class
      {"an engine's own wording", within, FaultKind::other},
      {"", wrapped, FaultKind::other},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(fault_kind({c.message, c.stack_pointer, stack_base}), c.kind) << c.message << " at " << c.stack_pointer;
}

}  // namespace
}  // namespace console::platform::wasi
