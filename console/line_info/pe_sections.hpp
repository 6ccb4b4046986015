// Finds the debugging sections of a PE file (a 64-bit Windows executable).
#pragma once

#include "console/line_info/debug_image.hpp"
#include "console/platform/platform.hpp"

namespace console {

// Reads the debugging sections of `file` into `image`; false when it is not
// a PE file or cannot be read. Absent or empty sections stay empty.
bool read_pe_debug_sections(platform::Handle file, DebugImage& image);

}  // namespace console
