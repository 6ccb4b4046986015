// What the host that runs the module gives the platform beyond WASI: the call
// stack that the engine keeps (WebAssembly code cannot read its own), the
// trap that ended the last call, the module's own bytes and the user's
// locale. Imported from the module "console_host"; host/ defines them.
#pragma once

#include <cstddef>
#include <cstdint>

#define CONSOLE_HOST_IMPORT(name) [[clang::import_module("console_host"), clang::import_name(#name)]]

namespace console::platform::wasi {

// The code offsets of the frames of the live call stack (`trapped` 0) or of
// the call that the last trap ended (`trapped` 1), innermost first: the
// instruction each frame executes, for the innermost one of a live stack the
// call to this import. At most `capacity` are written; the count is returned,
// 0 where the host keeps none.
CONSOLE_HOST_IMPORT(stack_frames)
std::uint32_t host_stack_frames(std::uint32_t* offsets, std::uint32_t capacity, std::uint32_t trapped);

// The engine's message of the last trap, at most `capacity` bytes of it; its
// length is returned.
CONSOLE_HOST_IMPORT(trap_message) std::uint32_t host_trap_message(char* text, std::uint32_t capacity);

// Where the contents of the module's code section lie in the module, the
// addresses its line information counts from, and their size.
CONSOLE_HOST_IMPORT(code_section_start) std::uint32_t host_code_section_start();
CONSOLE_HOST_IMPORT(code_section_size) std::uint32_t host_code_section_size();

// Copies `size` bytes of the module from `offset`; false past its end.
CONSOLE_HOST_IMPORT(read_module) bool host_read_module(std::uint32_t offset, std::byte* buffer, std::uint32_t size);

// The user's locale: the name of its character set as the GNU C library
// names it, at most `capacity` bytes of it (its length is returned), and its
// decimal and thousand separators in UTF-8, NUL-terminated, each in 4 bytes
// (1 and 2 in the result: fetched).
CONSOLE_HOST_IMPORT(locale_character_set) std::uint32_t host_locale_character_set(char* name, std::uint32_t capacity);
CONSOLE_HOST_IMPORT(locale_separators) std::uint32_t host_locale_separators(char* decimal, char* thousands);

}  // namespace console::platform::wasi
