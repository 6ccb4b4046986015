// The processor state of the fault being handled on this thread, where the
// unwind walk of a fault starts.
#pragma once

#include <windows.h>

namespace console::platform::win32 {

extern thread_local CONTEXT fault_context;

}  // namespace console::platform::win32
