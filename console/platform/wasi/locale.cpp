// The user's locale under WASI: the host reads it (from the environment under
// Node, from the browser's languages in a page) and gives its separators in
// UTF-8.
#include "console/platform/locale.hpp"

#include <cstring>

#include "console/platform/character_sets/user_character_set.hpp"
#include "console/platform/wasi/host.hpp"

namespace console::platform {

namespace {

constexpr std::uint16_t utf8_code_page = 65001;
constexpr std::uint32_t decimal_fetched = 1, thousands_fetched = 2;

}  // namespace

void locale_separators(LocaleItem& decimal, LocaleItem& thousands) {
  decimal = LocaleItem{};
  thousands = LocaleItem{};
  const std::uint32_t fetched = wasi::host_locale_separators(decimal.text, thousands.text);
  decimal.fetched = (fetched & decimal_fetched) != 0;
  thousands.fetched = (fetched & thousands_fetched) != 0;
  decimal.code_page = thousands.code_page = utf8_code_page;
}

// Asked once; the C locale's where the host names none.
const char* character_sets::user_character_set() {
  static char name[32] = {};
  if (name[0] == '\0' && wasi::host_locale_character_set(name, sizeof name - 1) == 0)
    std::strcpy(name, "ANSI_X3.4-1968");
  return name;
}

}  // namespace console::platform
