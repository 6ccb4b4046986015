// Windows exception codes to fault kinds, as the fault classification names
// them.
#include "console/platform/win32/fault_kind.hpp"

#include <gtest/gtest.h>

namespace {

using console::platform::FaultKind;
using console::platform::win32::fault_kind;

// Needs no Windows: the codes are plain numbers handed to the mapping, and no exception is raised.
TEST(Win32FaultKind, ExceptionCodes) {
  // Two codes share float_unnamed, so the mapping cannot be turned round to recover the code. The
  // last three rows fix the fallback: a code without a kind of its own, 0 included, gives `other`.
  const struct {
    std::uint32_t code;
    FaultKind kind;
  } rows[] = {
      {0xC0000094, FaultKind::integer_divide_by_zero},
      {0xC000008C, FaultKind::array_bounds_exceeded},
      {0xC00000FD, FaultKind::stack_overflow},
      {0xC0000091, FaultKind::float_overflow},
      {0xC000008D, FaultKind::float_denormal_operand},
      {0xC0000093, FaultKind::float_underflow},
      {0xC000008F, FaultKind::float_inexact_result},
      {0xC0000090, FaultKind::float_invalid_operation},
      {0xC0000092, FaultKind::float_stack_check},
      {0xC000008E, FaultKind::float_divide_by_zero},
      {0xC0000095, FaultKind::integer_overflow},
      {0xC0000005, FaultKind::access_violation},
      {0xC000001D, FaultKind::illegal_instruction},
      {0xC000013A, FaultKind::control_c_exit},
      {0xC0000096, FaultKind::privileged_instruction},
      {0xC00002B4, FaultKind::float_unnamed},
      {0xC00002B5, FaultKind::float_unnamed},
      {0x80000002, FaultKind::other},  // misaligned data
      {0xE06D7363, FaultKind::other},  // another compiler's C++ exception
      {0, FaultKind::other},
  };
  // A mismatch does not stop the loop, so one run shows every wrong row, with its code in
  // hexadecimal as the table writes it.
  for (const auto& row : rows) EXPECT_EQ(fault_kind(row.code), row.kind) << std::hex << row.code;
}

}  // namespace
