// The format settings read from the user's locale on Linux. CTest runs each
// suite with LC_ALL naming its locale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <string>

#include "console/numbers/float_format.hpp"

namespace {

constexpr double nineteen_factorial = 121645100408832000.0;

// Whether LC_ALL names `name` and the system has that locale.
bool running_under(const char* name) {
  const char* chosen = std::getenv("LC_ALL");
  if (chosen == nullptr || std::string(chosen) != name) return false;
  try {
    std::locale installed(name);
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

TEST(CommaLocale, DecimalSeparatorIsAComma) {
  if (!running_under("fr_FR.UTF-8"))
    GTEST_SKIP() << "needs LC_ALL=fr_FR.UTF-8 and that locale (localedef -i fr_FR -f UTF-8 fr_FR.UTF-8)";
  console::read_format_settings();
  EXPECT_EQ(console::format_settings.decimal_separator, ',');
  EXPECT_EQ(console::try_format("0", nineteen_factorial, console::format_settings)->bytes, "1,21645100408832E17");
}

TEST(CLocale, PointAndNoGrouping) {
  if (!running_under("C")) GTEST_SKIP() << "needs LC_ALL=C";
  console::read_format_settings();
  EXPECT_EQ(console::format_settings.decimal_separator, '.');
  EXPECT_EQ(console::format_settings.thousand_separator, '\0');
  EXPECT_EQ(console::try_format("0", nineteen_factorial, console::format_settings)->bytes, "1.21645100408832E17");
  EXPECT_EQ(console::try_format("#,##0", 1234567, console::format_settings)->bytes, "1234567");
}

}  // namespace
