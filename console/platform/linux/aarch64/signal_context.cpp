// The processor state that a Linux fault signal hands over on 64-bit ARM:
// pc and sp in the machine context, FPSR in the floating-point record among
// the context's records.
#include "console/platform/linux/signal_context.hpp"

#include <asm/sigcontext.h>
#include <ucontext.h>

#include <cstddef>
#include <cstring>

#include "console/platform/processors/processor.hpp"

namespace console::platform::linux_os {

namespace {

std::uint32_t saved_status(const mcontext_t& machine) {
  const unsigned char* at = machine.__reserved;
  const unsigned char* const end = at + sizeof machine.__reserved;
  while (end - at >= static_cast<std::ptrdiff_t>(sizeof(_aarch64_ctx))) {
    _aarch64_ctx head;
    std::memcpy(&head, at, sizeof head);
    if (head.magic == 0 || head.size < sizeof head || head.size > static_cast<std::size_t>(end - at)) return 0;
    if (head.magic == FPSIMD_MAGIC && head.size >= sizeof(fpsimd_context)) {
      std::uint32_t status = 0;
      std::memcpy(&status, at + offsetof(fpsimd_context, fpsr), sizeof status);
      return status;
    }
    at += head.size;
  }
  return 0;
}

}  // namespace

SignalContext signal_context(const void* context) {
  const mcontext_t& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
  return {static_cast<std::uintptr_t>(machine.pc), static_cast<std::uintptr_t>(machine.sp),
          processor::floating_point_flags(saved_status(machine))};
}

}  // namespace console::platform::linux_os
