// The kind of a hardware fault, from the signal that reports it on Linux.
#pragma once

#include <signal.h>

#include <cstdint>

#include "console/platform/faults.hpp"

namespace console::platform::linux_os {

// What a fault signal says, with the state the decision needs.
struct FaultSignal {
  int signal;
  int code;                               // si_code
  std::uintptr_t data_address;            // si_addr: the address accessed, for access faults
  std::uintptr_t stack_pointer;           // at the fault
  std::uintptr_t stack_top;               // of the faulting thread
  const std::uint8_t* instruction_bytes;  // the faulting instruction, read only where the signal leaves it to tell
};

FaultKind fault_kind(const FaultSignal& fault);

// Whether another process sent the signal (kill, tgkill, sigqueue): no fault
// of this process's own, whatever its number.
bool sent_by_another_process(const siginfo_t& info);

}  // namespace console::platform::linux_os
