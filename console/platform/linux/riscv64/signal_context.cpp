// The processor state that a Linux fault signal hands over on 64-bit RISC-V:
// pc and sp among the general registers, fcsr in the floating-point state.
#include "console/platform/linux/signal_context.hpp"

#include <ucontext.h>

#include "console/platform/processors/processor.hpp"

namespace console::platform::linux_os {

SignalContext signal_context(const void* context) {
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
  return {static_cast<std::uintptr_t>(machine.__gregs[REG_PC]), static_cast<std::uintptr_t>(machine.__gregs[REG_SP]),
          processor::floating_point_flags(machine.__fpregs.__d.__fcsr)};
}

}  // namespace console::platform::linux_os
