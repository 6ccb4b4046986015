// Hardware faults under WASI. A trap ends the module's call; the host catches
// it, keeps its frames and message, puts the stack pointer back at the
// stack's base and calls the fault entry of the same instance, whose memory
// survives: the entry hands the fault to the run-time's handler, which writes
// its report and ends the run.
#include "console/platform/faults.hpp"

#include "console/platform/process.hpp"
#include "console/platform/wasi/fault_kind.hpp"
#include "console/platform/wasi/host_frames.hpp"

namespace console::platform {

namespace wasi {
bool trap_handled = false;
std::uintptr_t checked_fault_return_address = 0;
}  // namespace wasi

namespace {

FaultHandler fault_handler = nullptr;

}  // namespace

void install_fault_handler(FaultHandler handler) { fault_handler = handler; }

// No OS number for either kind of fault.
void raise_checked_fault(FaultKind kind, std::uint32_t floating_point_flags, std::uintptr_t instruction,
                         std::uintptr_t return_address) {
  wasi::checked_fault_return_address = return_address;
  fault_handler({kind, 0, instruction, floating_point_flags});
  __builtin_unreachable();
}

}  // namespace console::platform

// The fault entry, called by the host after a trap.
extern "C" [[clang::export_name("console_trap")]] void console_trap(std::uint32_t stack_pointer,
                                                                    std::uint32_t stack_base) {
  using namespace console::platform;
  char message[96];
  const std::uint32_t length = wasi::host_trap_message(message, sizeof message);
  wasi::read_trapped_frames();
  const std::uintptr_t instruction = wasi::host_frames.held() > 0 ? wasi::host_frames.offsets[0] : 0;
  const FaultKind kind =
      wasi::fault_kind({{message, length < sizeof message ? length : sizeof message}, stack_pointer, stack_base});
  wasi::trap_handled = true;
  wasi::checked_fault_return_address = 0;
  if (fault_handler != nullptr) fault_handler({kind, 0, instruction, 0});
  exit_process(255);
}
