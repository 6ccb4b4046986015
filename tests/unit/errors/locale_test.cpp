// The format settings read from the user's real locale. CTest runs the
// UserLocale suite once for each locale of the table (tests/CMakeLists.txt
// lists them), with LC_ALL naming it; Wine takes the user's locale from LC_ALL
// too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <stdexcept>
#include <string>

#include "console/errors/format_settings.hpp"

namespace {

struct LocaleRow {
  const char* name;  // as LC_ALL names it
  char decimal, thousands;
};

#ifdef _WIN32
// Windows has no C locale: Wine gives the user English (United States).
constexpr LocaleRow locales[] = {
    {"C", '.', ','},  // grouping in English (United States)
    {"C.UTF-8", '.', ','},
    {"fr_FR.UTF-8", ',', '\xA0'},  // the no-break space in code page 1252
    {"fr_FR.ISO-8859-1", ',', '\xA0'},
    {"ps_AF.UTF-8", ',', '.'},  // Wine's: ASCII separators, in ANSI code page 65001
};

bool installed(const char*) { return true; }
#else
constexpr LocaleRow locales[] = {
    {"C", '.', '\0'},                   // no grouping
    {"C.UTF-8", '.', '\0'},             // loaded category by category, from a directory
    {"fr_FR.UTF-8", ',', ','},          // U+202F: its first byte is no whole character
    {"fr_FR.ISO-8859-1", ',', '\xA0'},  // the no-break space, one byte that is a character
    {"ps_AF.UTF-8", '.', ','},          // U+066B and U+066C, two bytes each
};

bool installed(const char* name) {
  try {
    std::locale installed(name);
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}
#endif

std::string grouped_million(char thousands) {
  if (thousands == '\0') return "1234567";
  return std::string("1") + thousands + "234" + thousands + "567";
}

TEST(UserLocale, SeparatorsOfTheLocaleLcAllNames) {
  const char* chosen = std::getenv("LC_ALL");
  ASSERT_NE(chosen, nullptr) << "needs LC_ALL naming a locale of the table";
  const LocaleRow* row = nullptr;
  for (const LocaleRow& locale : locales)
    if (std::string(locale.name) == chosen) row = &locale;
  ASSERT_NE(row, nullptr) << chosen << " is not in the table";
  if (!installed(row->name)) GTEST_SKIP() << "needs the locale " << row->name << " (localedef)";

  console::read_format_settings();
  EXPECT_EQ(console::format_settings.decimal_separator, row->decimal);
  EXPECT_EQ(console::format_settings.thousand_separator, row->thousands);
  EXPECT_EQ(console::try_format("0", 121645100408832000.0, console::format_settings)->bytes,
            std::string("1") + row->decimal + "21645100408832E17");
  EXPECT_EQ(console::try_format("#,##0", 1234567, console::format_settings)->bytes, grouped_million(row->thousands));
}

// The whole-character rule, through the platform's own conversions.
TEST(LocaleSeparator, FirstByteMustBeAWholeCharacterOfTheCodePage) {
  const struct {
    std::uint16_t code_page;
    const char* item;
    char expected;
  } rows[] = {
      {65001, ",", ','},      {65001, "\xD9\xAB", '.'},                          // U+066B: a lead byte
      {1252, "\xA0", '\xA0'}, {28591, "\xA0", '\xA0'},  {932, "\x81\x43", '.'},  // a full-width comma: a lead byte
      {1251, "\xE0", '\xE0'},                                                    // a Cyrillic letter
  };
  for (const auto& row : rows) {
    console::platform::LocaleItem item{true, {}};
    std::strcpy(item.text, row.item);
    EXPECT_EQ(console::locale_separator(item, '.', row.code_page), row.expected) << row.code_page << " " << row.item;
  }
}

}  // namespace
