// Finds the debugging sections of a PE file (a 64-bit Windows executable).
#pragma once

#include "console/line_info/section_places.hpp"
#include "console/platform/io.hpp"

namespace console {

// Records in `places` where the debugging sections of `file` lie; false when
// it is not a PE file or cannot be read.
bool find_pe_debug_sections(platform::Handle file, SectionPlaces& places);

}  // namespace console
