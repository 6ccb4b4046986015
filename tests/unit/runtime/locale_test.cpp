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

#include "console/runtime/format_settings.hpp"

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
    {"C", '.', ','},                    // an empty thousand-separator item
    {"C.UTF-8", '.', ','},              // loaded category by category, from a directory
    {"fr_FR.UTF-8", ',', ','},          // U+202F: three bytes in UTF-8
    {"fr_FR.ISO-8859-1", ',', '\xA0'},  // the no-break space, one byte in Latin-1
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

// The rule through the platform's own conversions: the item's code page,
// then the system ANSI code page.
TEST(LocaleSeparator, OneCharacterTheAnsiCodePageHoldsAsOneByte) {
  const struct {
    std::uint16_t item_code_page, ansi_code_page;
    const char* item;
    char expected;
  } rows[] = {
      {65001, 65001, ",", ','},
      {65001, 65001, "\xD9\xAB", '.'},        // U+066B: two bytes in UTF-8
      {65001, 28591, "\xD9\xAB", '.'},        // Latin-1 lacks it
      {65001, 28591, "\xD9", '.'},            // a cut sequence
      {65001, 28591, "\xC2\xA0", '\xA0'},     // the no-break space, one byte in Latin-1
      {65001, 1252, "\xE2\x82\xAC", '\x80'},  // the euro sign
      {28591, 65001, "\xA0", '.'},            // two bytes in UTF-8
      {28591, 28591, "\xA0", '\xA0'},
      {0, 1252, "\xA0", '\xA0'},  // an item in the ANSI code page
      {1252, 1252, "", '.'},      // empty
      {1252, 1252, ".,", '.'},    // two characters
      {28591, 28591, "\xA0\xA0", '.'},
      {932, 932, ",", ','},         // ASCII, in any code page
      {866, 1251, "\xA0", '\xE0'},  // a Cyrillic letter in another code page
  };
  for (const auto& row : rows) {
    console::platform::LocaleItem item{true, {}, row.item_code_page};
    std::strcpy(item.text, row.item);
    EXPECT_EQ(console::locale_separator(item, '.', row.ansi_code_page), row.expected)
        << row.item_code_page << " to " << row.ansi_code_page << " " << row.item;
  }
}

}  // namespace
