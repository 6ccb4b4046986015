// The accrued exception flags of fcsr (fflags), in the neutral flags' terms.
// The processor has no denormal-operand flag.
#pragma once

#include <cstdint>

#include "console/platform/faults.hpp"

namespace console::platform::riscv64 {

// NV, DZ, OF: the faults that the start-up setting unmasks.
inline constexpr std::uint32_t unmasked_status_flags = 0x1C;

inline std::uint32_t floating_point_flags(std::uint32_t status) {
  namespace flag = floating_point_flag;
  struct Bit {
    std::uint32_t status;
    std::uint32_t flag;
  };
  constexpr Bit bits[] = {{0x01, flag::inexact_result},
                          {0x02, flag::underflow},
                          {0x04, flag::overflow},
                          {0x08, flag::divide_by_zero},
                          {0x10, flag::invalid_operation}};
  std::uint32_t flags = 0;
  for (const Bit& bit : bits)
    if ((status & bit.status) != 0) flags |= bit.flag;
  return flags;
}

}  // namespace console::platform::riscv64
