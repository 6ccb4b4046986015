// Short texts and the number renderings.
#include "console/text/text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace console::testing {
namespace {

TEST(ShortText, AppendingPastTheEndCuts) {
  ShortText text;
  text += std::string(250, 'a');
  text += "bcdefgh";
  text += 'i';
  // The text holds 255 characters: 250 plus "bcdef" fill it, so "gh" is dropped, and the later 'i'
  // leaves the full text unchanged.
  EXPECT_EQ(text.view(), std::string(250, 'a') + "bcdef");
}

TEST(NumberText, HexadecimalIsUpperCaseAndPaddedToAtMost16Digits) {
  struct Case {
    std::uint64_t value;
    int digits;
    const char* text;
  };
  // The digit count is a minimum width: 0xABC at 6 gains three zeros, 0xABCDEF at 2 keeps all six
  // digits, and 20 is capped at 16.
  const Case cases[] = {
      {0, 1, "0"},
      {0xABC, 1, "ABC"},
      {0xABC, 6, "000ABC"},
      {0xABCDEF, 2, "ABCDEF"},
      {0x1234, 20, "0000000000001234"},
      {~std::uint64_t{0}, 16, "FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(hexadecimal(c.value, c.digits).view(), c.text) << c.value;
}

TEST(NumberText, DecimalOfTheExtremes) {
  EXPECT_EQ(decimal(std::numeric_limits<std::int64_t>::min()).view(), "-9223372036854775808");
  EXPECT_EQ(decimal(std::numeric_limits<std::uint64_t>::max()).view(), "18446744073709551615");
  EXPECT_EQ(decimal(0).view(), "0");
}

// Against the standard library's conversion: each side of every power of ten
// and of the 32-bit range, both signs, and seeded random values of every size.
TEST(NumberText, DecimalAsTheStandardConversionWritesIt) {
  std::vector<std::uint64_t> values = {0, 0xFFFFFFFF, 0x100000000, ~std::uint64_t{0}};
  // The last step reaches 10^19, which still fits in 64 bits, so the loop ends instead of
  // wrapping.
  for (std::uint64_t power = 1; power <= 1'000'000'000'000'000'000u; power *= 10)
    values.insert(values.end(), {power - 1, power, power + 1});
  std::mt19937_64 random(28);
  // Without the shift of 0 to 63 bits, nearly all values would have 18 to 20 digits.
  for (int count = 0; count < 10000; ++count) values.push_back(random() >> (random() % 64));
  const auto standard = [](auto value) {
    // The longest results take 20 characters; to_chars writes no terminator, so its end pointer
    // bounds the string.
    char bytes[24];
    return std::string(bytes, std::to_chars(bytes, bytes + sizeof bytes, value).ptr);
  };
  for (const std::uint64_t value : values) {
    EXPECT_EQ(decimal(value).view(), standard(value));
    // Values from 2^63 up turn negative here: all ones becomes -1.
    const auto as_signed = static_cast<std::int64_t>(value);
    EXPECT_EQ(decimal(as_signed).view(), standard(as_signed));
    // The minimum has no positive counterpart, so negating it would overflow.
    if (as_signed > std::numeric_limits<std::int64_t>::min()) {
      EXPECT_EQ(decimal(-as_signed).view(), standard(-as_signed));
    }
  }
}

}  // namespace
}  // namespace console::testing
