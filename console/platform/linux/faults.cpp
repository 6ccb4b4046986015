// Hardware faults on Linux: the five fault signals, taken on an alternate
// signal stack, become faults for the run-time's handler.
#include "console/platform/faults.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstddef>
#include <initializer_list>

#include "console/platform/linux/checked_fault.hpp"
#include "console/platform/linux/fault_kind.hpp"
#include "console/platform/linux/signal_context.hpp"
#include "console/platform/linux/start_up_state.hpp"
#include "console/platform/memory.hpp"
#include "console/platform/stack.hpp"

namespace console::platform {

namespace {

FaultHandler fault_handler = nullptr;

// Room for the handler, the unwinder and the report, also with sanitizers.
constexpr std::size_t alternate_stack_size = 256 * 1024;
CONSOLE_SELDOM_TOUCHED alignas(64) std::byte alternate_stack[alternate_stack_size];

void on_fault_signal(int signal, siginfo_t* info, void* context) {
  const linux_os::SignalContext state = linux_os::signal_context(context);
  const linux_os::FaultSignal facts{signal,
                                    info->si_code,
                                    reinterpret_cast<std::uintptr_t>(info->si_addr),
                                    state.stack_pointer,
                                    stack_top(),
                                    reinterpret_cast<const std::uint8_t*>(state.instruction)};
  linux_os::checked_fault_return_address = 0;
  fault_handler({linux_os::fault_kind(facts), static_cast<std::uint32_t>(signal), state.instruction,
                 state.floating_point_flags, linux_os::sent_by_another_process(*info)});
}

}  // namespace

namespace linux_os {
std::uintptr_t checked_fault_return_address = 0;
}

// Both kinds are arithmetic faults.
void raise_checked_fault(FaultKind kind, std::uint32_t floating_point_flags, std::uintptr_t instruction,
                         std::uintptr_t return_address) {
  linux_os::checked_fault_return_address = return_address;
  fault_handler({kind, SIGFPE, instruction, floating_point_flags});
  __builtin_unreachable();
}

// A request the system refuses leaves the rest in place, and the run goes on
// as if it had asked nothing: a signal whose handler was refused keeps its
// default action and the mask the parent left it.
void install_fault_handler(FaultHandler handler) {
  fault_handler = handler;
  // The alternate stack lies in the program's image: no want of memory
  // refuses it. Refused all the same, the handler runs on whatever alternate
  // stack the thread has, else on the faulting one: every fault but a stack
  // overflow is still reported.
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = alternate_stack_size;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = on_fault_signal;
  // The handler leaves by throwing, so the signal must not stay blocked.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP})
    if (sigaction(signal, &action, nullptr) == 0) sigaddset(&handled, signal);
  // Unblocked, where the parent left them blocked: a blocked sent signal
  // would never arrive, and the kernel ends the process at once for a fault
  // it cannot deliver. One left to its default action stays blocked: sent,
  // it would end the run.
  if (linux_os::blocked_at_start(handled)) pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

}  // namespace console::platform
