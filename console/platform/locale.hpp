// The separators of the user's locale.
#pragma once

#include <cstdint>

namespace console::platform {

// A separator of the user's locale: at most 3 bytes and a terminating NUL,
// in the locale's own code page (0: the system ANSI code page, as on
// Windows). Not fetched when the locale cannot give it so.
struct LocaleItem {
  bool fetched = false;
  char text[4] = {};
  std::uint16_t code_page = 0;
};
// Fetches the decimal and thousand separators of the user's locale (on
// Windows, made the thread's locale first).
void locale_separators(LocaleItem& decimal, LocaleItem& thousands);

}  // namespace console::platform
