/*
 * Puts separators and an ANSI code page into the fake platform, has read_format_settings turn them
 * into the global format_settings, and checks the resulting bytes. The streams must be opened
 * between the two steps, because that is when the code page is captured.
 */
#include "console/runtime/format_settings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "console/io/input.hpp"
#include "console/platform/fake/fake_platform.hpp"
#include "tests/unit/numbers/decimal_reference.hpp"

namespace {

class ReadFormatSettings : public ::testing::Test {
 protected:
  void SetUp() override { console::platform::fake::reset(); }
  void TearDown() override {
    // The reset comes before the reopening, which would otherwise capture the last row's code page
    // again.
    console::platform::fake::reset();
    console::open_standard_streams();  // no ANSI code page of a row left captured
    console::format_settings = {};
  }
};

struct LocaleRow {
  const char* name;
  std::uint16_t ansi_code_page;
  // Each item is a success flag, its text and, where given, its own code page.
  console::platform::LocaleItem decimal, thousands;
  char expected_decimal, expected_thousands;
};

// The fake reads code pages other than 65001 as Latin-1, one byte for each
// character; an item's code page 0 is the ANSI one.
TEST_F(ReadFormatSettings, OneCharacterTheAnsiCodePageHoldsAsOneByte) {
  // A separator that fails the rule falls back to '.' or ','. The bytes E2 80 AF fail twice: in
  // 1252 they are three characters, in 65001 one character of three bytes. C2 A0 marked as 65001
  // is one character, which 1252 holds as A0.
  const LocaleRow rows[] = {
      {"point and comma", 1252, {true, "."}, {true, ","}, '.', ','},
      {"no-break space", 1252, {true, ","}, {true, "\xA0"}, ',', '\xA0'},
      {"items of several characters", 1252, {true, ".."}, {true, "\xE2\x80\xAF"}, '.', ','},
      {"empty items", 1252, {true, ""}, {true, ""}, '.', ','},
      {"items longer than 3 bytes", 1252, {false, ""}, {false, ""}, '.', ','},
      {"narrow no-break space in UTF-8", 65001, {true, ","}, {true, "\xE2\x80\xAF"}, ',', ','},
      {"Arabic separators in UTF-8", 65001, {true, "\xD9\xAB"}, {true, "\xD9\xAC"}, '.', ','},
      {"UTF-8 items, ANSI code page holds one",
       1252,
       {true, "\xD9\xAB", 65001},
       {true, "\xC2\xA0", 65001},
       '.',
       '\xA0'},
      {"Latin-1 item, UTF-8 ANSI code page", 65001, {true, ",", 28591}, {true, "\xA0", 28591}, ',', ','},
  };
  for (const LocaleRow& row : rows) {
    console::platform::fake::state().ansi = row.ansi_code_page;
    console::platform::fake::state().decimal_separator = row.decimal;
    console::platform::fake::state().thousand_separator = row.thousands;
    console::open_standard_streams();  // captures the ANSI code page of the run
    console::read_format_settings();
    EXPECT_EQ(console::format_settings.decimal_separator, row.expected_decimal) << row.name;
    EXPECT_EQ(console::format_settings.thousand_separator, row.expected_thousands) << row.name;
  }
  // One locale read for each row, though each sets two separators.
  EXPECT_EQ(console::platform::fake::state().locale_reads, static_cast<int>(std::size(rows)));
}

TEST_F(ReadFormatSettings, CommaLocaleFormatsNineteenFactorial) {
  console::platform::fake::state().decimal_separator = {true, ","};
  console::open_standard_streams();
  console::read_format_settings();
  // 19! is 121645100408832000, so its exponent is 17 and the locale's comma follows the first
  // digit.
  EXPECT_EQ(console::try_format("0", test::factorials()[19], console::format_settings)->bytes, "1,21645100408832E17");
}

}  // namespace
