// The routines of the debugging information (.debug_info with its
// abbreviations, the address-range index and the range lists).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/line_info/line_info.hpp"

namespace console::dwarf {

// The recorded name of the routine that holds the code just before `address`
// (a range that begins below it and ends at or above it), searched in the unit
// that the address-range index names for that code, or in every unit when it
// names none. Empty when no routine matches or the data is damaged.
std::string_view find_routine(const DebugSections& sections, std::uint64_t address);

}  // namespace console::dwarf
