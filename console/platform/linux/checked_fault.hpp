// A fault raised by a check on the statement's line rather than by a trap:
// the frame that made the checking call is where its unwind walk starts.
#pragma once

#include <cstdint>

namespace console::platform::linux_os {

// The return address of that call; 0 while the fault being handled (if any)
// came with a signal.
extern std::uintptr_t checked_fault_return_address;

}  // namespace console::platform::linux_os
