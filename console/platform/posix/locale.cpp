// The user's locale on Linux: the one the environment names, through the C
// library's numeric conventions.
#include <locale.h>

#include <cstring>

#include "console/platform/platform.hpp"

namespace console::platform {

namespace {

void fetch(const char* text, LocaleItem& item) {
  item = LocaleItem{};
  if (text == nullptr || std::strlen(text) > 3) return;
  std::strcpy(item.text, text);
  item.fetched = true;
}

}  // namespace

void locale_separators(LocaleItem& decimal, LocaleItem& thousands) {
  setlocale(LC_ALL, "");
  const lconv* conventions = localeconv();
  fetch(conventions->decimal_point, decimal);
  fetch(conventions->thousands_sep, thousands);
}

}  // namespace console::platform
