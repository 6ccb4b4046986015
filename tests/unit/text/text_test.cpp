// Short texts and the number renderings.
#include "console/text/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace console::testing {
namespace {

TEST(ShortText, AppendingPastTheEndCuts) {
  ShortText text;
  text += std::string(250, 'a');
  text += "bcdefgh";
  text += 'i';
  EXPECT_EQ(text.view(), std::string(250, 'a') + "bcdef");
}

TEST(NumberText, HexadecimalIsUpperCaseAndPaddedToAtMost16Digits) {
  struct Case {
    std::uint64_t value;
    int digits;
    const char* text;
  };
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

}  // namespace
}  // namespace console::testing
