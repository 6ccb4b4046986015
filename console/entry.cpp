#include "console/entry.hpp"

#include "console/platform/platform.hpp"

// Calls `body` with a null frame reference, so that the frame chain of the
// program's main routine ends there.
extern "C" void console_call_with_null_frame(void (*body)());

int main() {
  console::platform::mark_console_program();
  console::start_runtime();
  if (console::program.start_components != nullptr) console::program.start_components();
  console_call_with_null_frame(console::program.main);
  console::end_program();
}
