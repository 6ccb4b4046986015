// Raising the thread's active exception, and its report. A raised exception
// goes straight to its report from where it was raised: no clean-up action
// of the routines in between runs, and nothing of the C++ exception support
// is needed. A program whose routines have clean-up actions installs an
// unwinder that carries the exception to the start-up wrapper first, which
// then reports it (unwinding_raise.hpp).
#pragma once

namespace console {

// Raises the active exception that begin_active_exception gave to be filled.
[[noreturn]] void raise_active_exception();

// Carries the raised active exception to the start-up wrapper; never
// returns. None (the default): the raise reports the exception at once.
using RaiseUnwinder = void (*)();
void install_raise_unwinder(RaiseUnwinder unwinder);

// Writes the active exception's report, the hardware-fault report or the
// unhandled-exception report, and halts with its exit status: the fault's
// code, or 217 for an exception object.
[[noreturn]] void report_active_exception();

}  // namespace console
