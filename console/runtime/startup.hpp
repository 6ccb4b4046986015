// Start-up of the run-time components that every program shares.
#pragma once

namespace console {

// In this order: the exit sequence for halt, with no run-time error
// recorded; the floating-point start-up setting; the standard streams; the
// pending error code; the back-trace lines with line information.
void start_runtime();

}  // namespace console
