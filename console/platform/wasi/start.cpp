// The module's start under WASI, in place of the C library's: it calls the
// process entry (the C library's name for a main routine without arguments)
// and ends the process with its status. The C library's start carries line
// information; this one, like the native start-up code, carries none, so a
// report names its addresses alone. It takes two steps, as the GNU C
// library's start does, so that a report's frame walk finds as many callers
// of the process entry as on Linux.
#include "console/platform/process.hpp"

extern "C" int __main_void();

namespace {

[[gnu::noinline]] void call_main() { console::platform::exit_process(__main_void()); }

}  // namespace

extern "C" void _start() { call_main(); }
