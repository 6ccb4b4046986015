// The user's locale on 64-bit Windows: made the thread's locale, whose
// separators are fetched as ANSI text into buffers of 4 bytes.
#include "console/platform/locale.hpp"

#include <windows.h>

#include <cstring>

namespace console::platform {

namespace {

// A result of 0 or less is a failure, for instance an item longer than 3
// bytes and its terminator.
void fetch(LCID locale, LCTYPE type, LocaleItem& item) {
  item = LocaleItem{};
  char text[sizeof item.text] = {};
  if (GetLocaleInfoA(locale, type, text, sizeof text) <= 0) return;
  std::memcpy(item.text, text, sizeof text);
  item.fetched = true;
}

}  // namespace

void locale_separators(LocaleItem& decimal, LocaleItem& thousands) {
  SetThreadLocale(GetUserDefaultLCID());
  const LCID locale = GetThreadLocale();
  fetch(locale, LOCALE_SDECIMAL, decimal);
  fetch(locale, LOCALE_STHOUSAND, thousands);
}

}  // namespace console::platform
