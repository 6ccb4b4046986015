// The program's own executable file and the reads of a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/io.hpp"

namespace console::platform {

// The program's own executable file, where its line information lies.
struct ExecutableImage {
  const char* path;
  std::uintptr_t displacement;  // load address minus the address it was linked for
};
// Whether `address` lies in the program's own loaded image; if so, its file.
bool executable_image(std::uintptr_t address, ExecutableImage& image);

// A file opened for reading; no_handle when it cannot be opened. Paths are
// in UTF-8 on Windows, whatever the ANSI code page.
Handle open_file(const char* path);
// Reads exactly `size` bytes at `offset`; false on failure or a short file.
bool read_file(Handle file, std::uint64_t offset, std::byte* buffer, std::size_t size);
void close_file(Handle file);

}  // namespace console::platform
