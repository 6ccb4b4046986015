// The raise that unwinds: the active exception travels to the start-up
// wrapper as a C++ exception, so that the clean-up actions of the routines
// in between run, and the wrapper's catch reports it. Only a program that
// links the C++ exception support starts it.
#pragma once

namespace console {

// What the unwinding raise throws; the start-up wrapper catches it.
struct Unwinding {};

// Installs the unwinding raise, with the thrown object of the first raise
// made beforehand (a raise from a fault handler then takes no memory), and
// makes an exception that no catch takes (one that strikes outside the
// start-up wrapper, or unwinds through a frame whose clean-up table does not
// cover the fault) end with its report too.
void start_unwinding_raise();

}  // namespace console
