// Where a hardware fault or a raised exception object ends: at the start-up
// wrapper, with its report and a halt.
#pragma once

namespace console {

// Makes an exception that no catch takes (one that strikes outside the
// start-up wrapper, or unwinds through a frame whose clean-up table does not
// cover the fault) end with its report too.
void install_report_dispatch();

// Writes the active exception's report, the hardware-fault report or the
// unhandled-exception report, and halts with its exit status: the fault's
// code, or 217 for an exception object.
[[noreturn]] void report_active_exception();

}  // namespace console
