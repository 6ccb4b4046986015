// The operating-system services the console run-time relies on, as plain
// functions. Exactly one implementation is linked into each executable:
// posix/ for Linux, win32/ for 64-bit Windows, fake/ for unit tests; the
// processor's own services (x86_64/) are the same under each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform {

// An OS handle; all bits set means "no handle".
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;

// Marks the process as a console program: a write to a closed pipe or
// beyond the file-size limit fails with an error instead of ending the
// process, and a standard handle closed at start-up stays closed.
void mark_console_program();

// The standard handles, selected as the console API numbers them.
enum class StandardHandle : int { input = -10, output = -11, error = -12 };
Handle standard_handle(StandardHandle which);

// Outcome of one read or write request. On failure `count` is 0 and `error`
// holds a Windows error number (109 means the writer has gone: end of input).
struct Transfer {
  bool ok;
  std::uint32_t count;
  std::uint32_t error;
};
inline constexpr std::uint32_t error_broken_pipe = 109;

// One read request of at most `size` bytes. End of input is success with a
// count of 0.
Transfer read(Handle handle, std::byte* buffer, std::uint32_t size);
// One write request; the count may be short.
Transfer write(Handle handle, const std::byte* bytes, std::uint32_t size);

// Whether a write's count on the handle counts characters, not bytes (a
// Windows console in a code page such as UTF-8): a short count from it then
// means that the whole request was written.
bool counts_characters(Handle handle);

// Code-page numbers, as the console API numbers them.
std::uint16_t ansi_code_page();
std::uint16_t oem_code_page();
std::uint16_t console_input_code_page();
std::uint16_t console_output_code_page();

// Conversion through UTF-16, with the flags the code page allows. Both return
// the number of units (or bytes) written, at most `capacity`; with a null
// destination they return the number needed. 0 means the conversion yields
// nothing.
std::size_t multibyte_to_wide(std::uint16_t code_page, const char* bytes, std::size_t length, char16_t* wide,
                              std::size_t capacity);
std::size_t wide_to_multibyte(std::uint16_t code_page, const char16_t* wide, std::size_t length, char* bytes,
                              std::size_t capacity);

// A separator of the user's locale: at most 3 bytes in the system ANSI code
// page and a terminating NUL. Not fetched when the locale cannot give it so.
struct LocaleItem {
  bool fetched = false;
  char text[4] = {};
};
// Fetches the decimal and thousand separators of the user's locale (on
// Windows, made the thread's locale first).
void locale_separators(LocaleItem& decimal, LocaleItem& thousands);

// An address above every frame of the program's thread, at most one past the
// top of its stack. Found without a system call or an allocation, so that a
// fault handler may ask for it too.
std::uintptr_t stack_top();

// One step out of a frame: the return address into the caller and the
// caller's frame reference, for the frame `frame` of the routine that holds
// `address`. Both are 0 when the step cannot be made.
struct CallerFrame {
  std::uintptr_t return_address;
  std::uintptr_t frame;
};
CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t address);

// The program's own executable file, where its line information lies.
struct ExecutableImage {
  const char* path;
  std::uintptr_t displacement;  // load address minus the address it was linked for
};
// Whether `address` lies in the program's own loaded image; if so, its file.
bool executable_image(std::uintptr_t address, ExecutableImage& image);

// A file opened for reading; no_handle when it cannot be opened.
Handle open_file(const char* path);
// Reads exactly `size` bytes at `offset`; false on failure or a short file.
bool read_file(Handle file, std::uint64_t offset, std::byte* buffer, std::size_t size);
void close_file(Handle file);

// Zero-filled memory straight from the OS, never from the heap: a report may
// be written from the fault handler while the heap's lock is held. Null when
// none can be had. Each block is given back whole, with the size it was
// asked for.
std::byte* map_memory(std::size_t size);
void unmap_memory(std::byte* block, std::size_t size);

// A hardware fault, in the kinds of the fault classification.
enum class FaultKind : std::uint8_t {
  integer_divide_by_zero,
  integer_overflow,
  array_bounds_exceeded,
  stack_overflow,
  float_divide_by_zero,
  float_overflow,
  float_underflow,
  float_denormal_operand,
  float_inexact_result,
  float_invalid_operation,
  float_stack_check,
  float_unnamed,  // several, or not said which: the SSE status flags tell
  access_violation,
  bus_error,  // misaligned or unbacked data access
  illegal_instruction,
  privileged_instruction,
  control_c_exit,
  other,
};

struct Fault {
  FaultKind kind;
  std::uint32_t os_code;       // the OS's own number for the fault (on Linux the signal number)
  std::uintptr_t instruction;  // address of the faulting instruction
  std::uint32_t sse_status;    // the SSE control/status register at the fault
};

// Called on the faulting thread, on a stack of its own (so that a stack
// overflow is reported too); it may throw, and never returns.
using FaultHandler = void (*)(const Fault& fault);
void install_fault_handler(FaultHandler handler);

// One frame of the unwind walk: the instruction address in the frame (a
// return address) and its frame reference.
struct StackFrame {
  std::uintptr_t address;
  std::uintptr_t frame;
};
// Returns false to stop the walk.
using FrameVisitor = bool (*)(void* walk, const StackFrame& frame);
// Visits, outwards, the callers of the frame that executes `from` (the frame
// a fault being handled interrupted), or with `from` 0 the callers of the
// routine that calls walk_stack, using the unwind information.
void walk_stack(std::uintptr_t from, FrameVisitor visit, void* walk);

// The x87 control word and the SSE control/status register of the calling
// thread.
struct FloatingPointSetting {
  std::uint16_t x87_control;
  std::uint32_t sse_control;
};
FloatingPointSetting floating_point_setting();
// Resets the x87 unit (clearing its pending exceptions) and loads `setting`.
void load_floating_point_setting(FloatingPointSetting setting);

// Whether the processor has AVX2 and the OS saves its registers.
bool has_avx2();

// Calls `body` with a null frame reference, so that the frame chain of the
// routine it calls ends there (the programs' start-up wrapper).
extern "C" void console_call_with_null_frame(void (*body)());

// Ends the process at once with the given status; nothing runs after it.
[[noreturn]] void exit_process(int status);

}  // namespace console::platform
