// Finds the debugging sections of a 64-bit little-endian ELF file.
#pragma once

#include "console/line_info/section_places.hpp"
#include "console/platform/io.hpp"

namespace console {

// Records in `places` where the debugging sections of `file` lie; false when
// it is not such an ELF file or cannot be read. Compressed sections, and those
// that take no bytes of the file, are left out.
bool find_elf_debug_sections(platform::Handle file, SectionPlaces& places);

}  // namespace console
