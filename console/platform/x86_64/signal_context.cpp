// The processor state that a Linux fault signal hands over on x86-64.
#include "console/platform/posix/signal_context.hpp"

#include <ucontext.h>

#include "console/platform/faults.hpp"

namespace console::platform::posix {

SignalContext signal_context(const void* context) {
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
  // The SSE status flags lie where the neutral flags do.
  constexpr std::uint32_t status_flags = 0x3F;
  return {static_cast<std::uintptr_t>(machine.gregs[REG_RIP]), static_cast<std::uintptr_t>(machine.gregs[REG_RSP]),
          machine.fpregs != nullptr ? machine.fpregs->mxcsr & status_flags : 0};
}

}  // namespace console::platform::posix
