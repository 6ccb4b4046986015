// Finds the debugging sections of a 64-bit little-endian ELF file.
#pragma once

#include "console/line_info/debug_image.hpp"
#include "console/platform/platform.hpp"

namespace console {

// Reads the debugging sections of `file` into `image`; false when it is not
// such an ELF file or cannot be read. Absent, empty or compressed sections
// stay empty.
bool read_elf_debug_sections(platform::Handle file, DebugImage& image);

}  // namespace console
