// Standard handles, read and write requests and process exit on 64-bit
// Windows.
#include "console/platform/io.hpp"

#include <windows.h>

#include "console/platform/process.hpp"
#include "console/platform/win32/console_rules.hpp"

namespace console::platform {

namespace {

HANDLE os_handle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

// A console program by its subsystem: the standard handles are bound at
// process creation and a write to a closed pipe fails with an error.
void mark_console_program() {}

Handle standard_handle(StandardHandle which) {
  return reinterpret_cast<Handle>(GetStdHandle(static_cast<DWORD>(static_cast<int>(which))));
}

Transfer read(Handle handle, std::byte* buffer, std::uint32_t size) {
  DWORD count = 0;
  if (ReadFile(os_handle(handle), buffer, size, &count, nullptr) == 0) return {false, 0, GetLastError()};
  return {true, count, 0};
}

std::int64_t write_once(Handle handle, const std::byte* bytes, std::uint32_t size) {
  DWORD count = 0;
  if (WriteFile(os_handle(handle), bytes, size, &count, nullptr) == 0) return -1;
  return count;
}

// A failed write is not made again here: its error stands.
Transfer write_after_failure(Handle, const std::byte*, std::uint32_t) { return {false, 0, GetLastError()}; }

bool counts_characters(Handle handle) {
  DWORD mode = 0;
  return GetConsoleMode(os_handle(handle), &mode) != 0 && win32::counts_characters_in(GetConsoleOutputCP());
}

void exit_process(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace console::platform
