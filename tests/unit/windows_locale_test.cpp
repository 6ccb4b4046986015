// The format settings read from the user's locale on Windows, under Wine,
// which takes the user's locale from LC_ALL. CTest runs each suite with
// LC_ALL naming its locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/numbers/float_format.hpp"

namespace {

constexpr double nineteen_factorial = 121645100408832000.0;

bool running_under(const char* name) {
  const char* chosen = std::getenv("LC_ALL");
  return chosen != nullptr && std::string(chosen) == name;
}

TEST(CommaLocale, DecimalCommaAndNoBreakSpaceGrouping) {
  if (!running_under("fr_FR.UTF-8")) GTEST_SKIP() << "needs LC_ALL=fr_FR.UTF-8 under Wine";
  console::read_format_settings();
  EXPECT_EQ(console::format_settings.decimal_separator, ',');
  EXPECT_EQ(console::format_settings.thousand_separator, '\xA0');  // in code page 1252
  EXPECT_EQ(console::try_format("0", nineteen_factorial, console::format_settings)->bytes, "1,21645100408832E17");
}

// Windows has no C locale: Wine gives the user English (United States).
TEST(CLocale, PointAndCommaGrouping) {
  if (!running_under("C")) GTEST_SKIP() << "needs LC_ALL=C under Wine";
  console::read_format_settings();
  EXPECT_EQ(console::format_settings.decimal_separator, '.');
  EXPECT_EQ(console::format_settings.thousand_separator, ',');
  EXPECT_EQ(console::try_format("0", nineteen_factorial, console::format_settings)->bytes, "1.21645100408832E17");
  EXPECT_EQ(console::try_format("#,##0", 1234567, console::format_settings)->bytes, "1,234,567");
}

}  // namespace
