// The separators of the user's locale.
#pragma once

namespace console::platform {

// A separator of the user's locale: at most 3 bytes in the system ANSI code
// page and a terminating NUL. Not fetched when the locale cannot give it so.
struct LocaleItem {
  bool fetched = false;
  char text[4] = {};
};
// Fetches the decimal and thousand separators of the user's locale (on
// Windows, made the thread's locale first).
void locale_separators(LocaleItem& decimal, LocaleItem& thousands);

}  // namespace console::platform
