// The program-wide format settings of the pattern formatter, read from the
// user's locale at start-up.
#pragma once

#include <cstdint>

#include "console/numbers/float_format.hpp"
#include "console/platform/locale.hpp"

namespace console {

// Filled once at start-up by read_format_settings, only read afterwards.
extern FormatSettings format_settings;

// The separator that a locale item in `code_page` gives: its first byte,
// where the item was fetched and that byte alone is a whole character;
// `fallback` otherwise.
char locale_separator(const platform::LocaleItem& item, char fallback, std::uint16_t code_page);

// Fills the program-wide settings from the user's locale, whose items come
// in the system ANSI code page: "." and "," where it gives no separator.
void read_format_settings();

}  // namespace console
