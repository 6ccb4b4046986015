// Code pages and their conversion through UTF-16 on 64-bit Windows.
#include "console/platform/code_pages.hpp"

#include <windows.h>

#include <climits>

#include "console/platform/win32/console_rules.hpp"

namespace console::platform {

namespace {

// The conversion functions count in int; longer texts are outside the design.
int as_count(std::size_t count) { return count < INT_MAX ? static_cast<int>(count) : INT_MAX; }

std::size_t as_size(int count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

}  // namespace

std::uint16_t ansi_code_page() { return static_cast<std::uint16_t>(GetACP()); }
std::uint16_t oem_code_page() { return static_cast<std::uint16_t>(GetOEMCP()); }
std::uint16_t console_input_code_page() { return static_cast<std::uint16_t>(GetConsoleCP()); }
std::uint16_t console_output_code_page() { return static_cast<std::uint16_t>(GetConsoleOutputCP()); }

std::size_t multibyte_to_wide(std::uint16_t code_page, const char* bytes, std::size_t length, char16_t* wide,
                              std::size_t capacity) {
  const DWORD flags = win32::takes_no_flags(code_page) ? 0 : MB_PRECOMPOSED;
  return as_size(MultiByteToWideChar(code_page, flags, bytes, as_count(length), reinterpret_cast<wchar_t*>(wide),
                                     wide != nullptr ? as_count(capacity) : 0));
}

// No flags and no replacement character of our own: the OS chooses what
// stands for a character the code page cannot hold.
std::size_t wide_to_multibyte(std::uint16_t code_page, const char16_t* wide, std::size_t length, char* bytes,
                              std::size_t capacity) {
  return as_size(WideCharToMultiByte(code_page, 0, reinterpret_cast<const wchar_t*>(wide), as_count(length), bytes,
                                     bytes != nullptr ? as_count(capacity) : 0, nullptr, nullptr));
}

}  // namespace console::platform
