#include "console/errors/format_settings.hpp"

#include "console/platform/platform.hpp"

namespace console {

FormatSettings format_settings;

void read_format_settings() {
  platform::LocaleItem decimal, thousands;
  platform::locale_separators(decimal, thousands);
  format_settings.decimal_separator = decimal.fetched ? decimal.text[0] : '.';
  format_settings.thousand_separator = thousands.fetched ? thousands.text[0] : ',';
}

}  // namespace console
