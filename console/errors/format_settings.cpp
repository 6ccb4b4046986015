#include "console/errors/format_settings.hpp"

#include "console/io/text_stream.hpp"
#include "console/platform/code_pages.hpp"

namespace console {

FormatSettings format_settings;

namespace {

constexpr std::uint16_t utf8_code_page = 65001;

// Whether `byte` alone is a whole character in `code_page`. Below 0x80 it is
// in every ANSI code page, and in UTF-8 no byte above is; in any other code
// page it is when it reads as one UTF-16 unit that writes back as that byte.
bool whole_character(char byte, std::uint16_t code_page) {
  if (static_cast<unsigned char>(byte) < 0x80) return true;
  if (code_page == utf8_code_page) return false;
  char16_t wide[2];
  if (platform::multibyte_to_wide(code_page, &byte, 1, wide, 2) != 1) return false;
  char back[4];
  return platform::wide_to_multibyte(code_page, wide, 1, back, sizeof back) == 1 && back[0] == byte;
}

}  // namespace

char locale_separator(const platform::LocaleItem& item, char fallback, std::uint16_t code_page) {
  return item.fetched && whole_character(item.text[0], code_page) ? item.text[0] : fallback;
}

void read_format_settings() {
  platform::LocaleItem decimal, thousands;
  platform::locale_separators(decimal, thousands);
  const std::uint16_t code_page = system_ansi_code_page();
  format_settings.decimal_separator = locale_separator(decimal, '.', code_page);
  format_settings.thousand_separator = locale_separator(thousands, ',', code_page);
}

}  // namespace console
