// Finds the debugging sections of a WebAssembly module.
#pragma once

#include "console/line_info/section_places.hpp"
#include "console/platform/io.hpp"

namespace console {

// Records in `places` where the debugging sections of `file` lie (custom
// sections of those names, their contents after the name); false when it is
// not a WebAssembly module or cannot be read.
bool find_wasm_debug_sections(platform::Handle file, SectionPlaces& places);

}  // namespace console
