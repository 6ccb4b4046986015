// Trap messages to fault kinds. The shadow stack lies first in memory, below
// the data: a frame pushed beyond its end takes the stack pointer below 0,
// where it wraps above the stack's base, and the store faults out of bounds.
// The engine's own call stack running out is a stack overflow too.
#include "console/platform/wasi/fault_kind.hpp"

namespace console::platform::wasi {

namespace {

struct MessageRow {
  std::string_view message;
  FaultKind kind;
};

constexpr MessageRow message_rows[] = {
    {"divide by zero", FaultKind::integer_divide_by_zero},
    {"remainder by zero", FaultKind::integer_divide_by_zero},
    {"divide result unrepresentable", FaultKind::integer_overflow},
    {"float unrepresentable in integer range", FaultKind::integer_overflow},
    {"unreachable", FaultKind::illegal_instruction},
    {"memory access out of bounds", FaultKind::access_violation},
    {"table index is out of bounds", FaultKind::access_violation},
    {"null function or function signature mismatch", FaultKind::access_violation},
    {"Maximum call stack size exceeded", FaultKind::stack_overflow},
};

}  // namespace

FaultKind fault_kind(const Trap& trap) {
  for (const MessageRow& row : message_rows)
    if (trap.message.find(row.message) != std::string_view::npos) {
      const bool stack_left = trap.stack_pointer > trap.stack_base;
      return row.kind == FaultKind::access_violation && stack_left ? FaultKind::stack_overflow : row.kind;
    }
  return FaultKind::other;
}

}  // namespace console::platform::wasi
