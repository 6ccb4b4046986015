// The program-wide format settings of the pattern formatter, read from the
// user's locale at start-up.
#pragma once

#include "console/numbers/float_format.hpp"

namespace console {

// Filled once at start-up by read_format_settings, only read afterwards.
extern FormatSettings format_settings;

// Fills the program-wide settings from the user's locale: the first byte of
// each separator, "." and "," where the locale cannot give one.
void read_format_settings();

}  // namespace console
