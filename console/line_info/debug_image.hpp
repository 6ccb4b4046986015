// The debugging sections of an executable file, read into memory: the
// object-file readers (ELF, PE, WebAssembly) find where each lies, and this
// reads them.
#pragma once

#include "console/line_info/debug_sections.hpp"
#include "console/line_info/mapped_memory.hpp"
#include "console/line_info/section_places.hpp"
#include "console/platform/io.hpp"

namespace console {

struct DebugImage {
  MappedBlock bytes;
  DebugSections sections;
};

// Reads the sections found at `places` of `file` into `image`; false when a
// read fails or no memory can be had.
bool read_sections_at(platform::Handle file, const SectionPlaces& places, DebugImage& image);

// Finds the debugging sections of an ELF or a PE file or a WebAssembly
// module and reads them; false when it is none of them or cannot be read.
// Absent, empty or compressed sections stay empty.
bool read_debug_image(platform::Handle file, DebugImage& image);

}  // namespace console
