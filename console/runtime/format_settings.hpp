// The program-wide format settings of the pattern formatter, read from the
// user's locale at start-up.
#pragma once

#include <cstdint>

#include "console/numbers/float_format.hpp"
#include "console/platform/locale.hpp"

namespace console {

// Filled once at start-up by read_format_settings, only read afterwards.
extern FormatSettings format_settings;

// The separator that a locale item gives: where the item is one character
// that the system ANSI code page holds as one byte, that byte; `fallback`
// otherwise (an item not fetched, empty, of several characters, of a
// character that takes several bytes or that the code page lacks).
char locale_separator(const platform::LocaleItem& item, char fallback, std::uint16_t ansi_code_page);

// Fills the program-wide settings from the user's locale: "." and "," where
// it gives no separator.
void read_format_settings();

}  // namespace console
