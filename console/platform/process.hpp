// The process as a console program, and its end.
#pragma once

namespace console::platform {

// Marks the process as a console program: a write to a closed pipe or
// beyond the file-size limit fails with an error instead of ending the
// process, and a standard handle closed at start-up stays closed.
void mark_console_program();

// Ends the process at once with the given status; nothing runs after it.
[[noreturn]] void exit_process(int status);

}  // namespace console::platform
