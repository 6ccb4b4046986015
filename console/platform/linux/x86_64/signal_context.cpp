// The processor state that a Linux fault signal hands over on x86-64.
#include "console/platform/linux/signal_context.hpp"

#include <ucontext.h>

#include "console/platform/processors/processor.hpp"

namespace console::platform::linux_os {

SignalContext signal_context(const void* context) {
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
  return {static_cast<std::uintptr_t>(machine.gregs[REG_RIP]), static_cast<std::uintptr_t>(machine.gregs[REG_RSP]),
          machine.fpregs != nullptr ? processor::floating_point_flags(machine.fpregs->mxcsr) : 0};
}

}  // namespace console::platform::linux_os
