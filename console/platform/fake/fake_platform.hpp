// A recording stand-in for the OS, linked into unit tests: it records every
// write and read request and can be told to fail, write short, or claim that
// a handle is a console that counts characters.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/platform/faults.hpp"
#include "console/platform/io.hpp"
#include "console/platform/locale.hpp"
#include "console/platform/stack.hpp"

namespace console::platform::fake {

struct WriteCall {
  Handle handle;
  std::string bytes;
};

// How the next write request ends: `count` bytes taken (all when negative),
// or a failure with a Windows error number.
// `interrupted`: the bytes are taken, then Interrupted is thrown, as a fault
// carrier thrown from a signal that arrives as the request returns.
struct WriteOutcome {
  long count = -1;
  std::uint32_t error = 0;
  bool interrupted = false;
};
struct Interrupted {};

// One scripted read request: the bytes it delivers, or a failure.
struct ReadOutcome {
  std::string bytes;
  std::uint32_t error = 0;
};

struct State {
  Handle handles[3] = {100, 101, 102};  // input, output, error
  std::vector<WriteCall> writes;
  std::deque<WriteOutcome> write_outcomes;  // default: every byte taken
  std::uint32_t write_error = 0;            // of the last write request made
  std::deque<ReadOutcome> reads;            // exhausted: end of input
  std::vector<std::uint32_t> read_sizes;    // size asked by each read request
  std::set<Handle> character_consoles;      // handles whose write counts are in characters
  std::uint16_t ansi = 1252, oem = 850, console_input = 850, console_output = 850;
  int conversions = 0;  // multibyte_to_wide calls
  // The program's executable file: its bytes, or none when it cannot be opened.
  std::optional<std::string> executable;
  std::uintptr_t displacement = 0;
  std::uintptr_t image_begin = 0, image_end = ~std::uintptr_t{0};  // the program's loaded image
  int files_opened = 0, files_closed = 0;
  int memory_blocks = 0;                            // mapped and not yet given back
  bool memory_fails = false;                        // map_memory has none to give
  FaultHandler fault_handler = nullptr;             // as installed
  std::uintptr_t checked_fault_return_address = 0;  // of the call that found the last checked fault
  std::vector<StackFrame> stack;                    // the frames walk_stack visits, outwards
  std::uintptr_t walked_from = 0;                   // `from` of the last walk
  LocaleItem decimal_separator{true, "."};
  LocaleItem thousand_separator{true, ","};
  int locale_reads = 0;  // locale_separators calls
};

State& state();
// Back to a fresh state.
void reset();

// Thrown by exit_process, so that a test can watch the process end.
struct Exit {
  int status;
};

inline constexpr const char* executable_path = "program";

// Everything written to one handle, all calls joined.
std::string written_to(Handle handle);

}  // namespace console::platform::fake
