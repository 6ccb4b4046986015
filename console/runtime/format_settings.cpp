#include "console/runtime/format_settings.hpp"

#include <cstring>

#include "console/io/text_stream.hpp"
#include "console/platform/code_pages.hpp"

namespace console {

FormatSettings format_settings;

namespace {

// The one UTF-16 unit that `text` in `code_page` reads as; none where it is
// empty or reads as more than one unit.
bool one_unit(const char* text, std::size_t length, std::uint16_t code_page, char16_t& unit) {
  char16_t wide[2];
  if (length == 0 || platform::multibyte_to_wide(code_page, text, length, wide, 2) != 1) return false;
  unit = wide[0];
  return true;
}

}  // namespace

// An ASCII byte is the same character in every code page a locale can have,
// so it takes no conversion. Any other character must write into the ANSI
// code page as one byte that reads back as that character: that rules out
// the code page's replacement for a character it lacks.
char locale_separator(const platform::LocaleItem& item, char fallback, std::uint16_t ansi_code_page) {
  if (!item.fetched) return fallback;
  const std::size_t length = std::strlen(item.text);
  if (length == 1 && static_cast<unsigned char>(item.text[0]) < 0x80) return item.text[0];
  const std::uint16_t code_page = item.code_page != 0 ? item.code_page : ansi_code_page;
  char16_t character;
  if (!one_unit(item.text, length, code_page, character)) return fallback;
  char byte[4];
  char16_t back;
  if (platform::wide_to_multibyte(ansi_code_page, &character, 1, byte, sizeof byte) != 1 ||
      !one_unit(byte, 1, ansi_code_page, back) || back != character)
    return fallback;
  return byte[0];
}

void read_format_settings() {
  platform::LocaleItem decimal, thousands;
  platform::locale_separators(decimal, thousands);
  const std::uint16_t code_page = system_ansi_code_page();
  format_settings.decimal_separator = locale_separator(decimal, '.', code_page);
  format_settings.thousand_separator = locale_separator(thousands, ',', code_page);
}

}  // namespace console
