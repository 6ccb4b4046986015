// The processor state that a fault signal hands over, read by the processor's
// own code from the signal's context.
#pragma once

#include <cstdint>

namespace console::platform::linux_os {

struct SignalContext {
  std::uintptr_t instruction;          // address of the faulting instruction
  std::uintptr_t stack_pointer;        // at the fault
  std::uint32_t floating_point_flags;  // status flags, as floating_point_flag bits; 0 when not saved
};

// `context` is the third argument of a signal handler.
SignalContext signal_context(const void* context);

}  // namespace console::platform::linux_os
