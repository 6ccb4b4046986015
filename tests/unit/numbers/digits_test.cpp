#include "console/numbers/digits.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "tests/unit/numbers/decimal_reference.hpp"

namespace {

using console::digits::generate;

std::string text_of(double value, int width) { return std::string(generate(value, width).view()); }

double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

struct GeneratedCase {
  const char* name;
  double value;
  int width;
  std::size_t spaces;
  const char* rest;
};

const GeneratedCase edge_cases[] = {
    {"one", 1, 25, 2, "1.0000000000000000E+000"},
    {"one, 15 digits", 1, 22, 1, "1.00000000000000E+000"},
    {"120", 120, 25, 2, "1.2000000000000000E+002"},
    {"19!", 121645100408832000.0, 25, 2, "1.2164510040883200E+017"},
    {"19!, 15 digits", 121645100408832000.0, 22, 1, "1.21645100408832E+017"},
    {"binary64 170!", 7.257415615307994E306, 22, 1, "7.25741561530799E+306"},
    {"0.1", 0.1, 25, 2, "1.0000000000000001E-001"},
    {"zero", 0.0, 25, 2, "0.0000000000000000E+000"},
    {"negative zero", -0.0, 22, 0, "-0.00000000000000E+000"},
    {"-1234.5678", -1234.5678, 25, 1, "-1.2345678000000000E+003"},
    {"largest below 10^17", 99999999999999984.0, 25, 2, "9.9999999999999984E+016"},
    {"carry into the first digit", 99999999999999984.0, 22, 1, "1.00000000000000E+017"},
    {"2^64", 18446744073709551616.0, 22, 1, "1.84467440737096E+019"},
    {"largest finite", std::numeric_limits<double>::max(), 22, 1, "1.79769313486232E+308"},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min(), 25, 2, "4.9406564584124654E-324"},
    {"scaled value above the midpoint", 8.049526696329694E-130, 25, 2, "8.0495266963296939E-130"},
    {"scaled value on a tie", 8.134170034618805E-20, 25, 2, "8.1341700346188048E-020"},
    {"positive infinity", std::numeric_limits<double>::infinity(), 22, 18, "+Inf"},
    {"negative infinity", -std::numeric_limits<double>::infinity(), 25, 21, "-Inf"},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), 22, 19, "Nan"},
    // Where the rules are easy to get wrong: a NaN with its sign bit set,
    // exact ties at the 18th digit (ties to even), and the second rounding's
    // rule for a 4 followed by 9s and a final 8 or 9, which only shows below
    // 14 digits.
    {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), 25, 22, "Nan"},
    {"exact tie kept (4 + 2^-17)", 4.00000762939453125, 25, 2, "4.0000076293945312E+000"},
    {"exact tie rounded up (4 + 3 * 2^-17)", 4.00002288818359375, 25, 2, "4.0000228881835938E+000"},
    {"4 then 9s then 8 rounds up", 12345678904999980.0, 17, 0, " 1.234567891E+016"},
    {"4 then 9s then 7 is cut", 12345678904999970.0, 17, 0, " 1.234567890E+016"},
    {"4 then 9s then 9, short buffer", 12345678904999.0, 17, 0, " 1.234567891E+013"},
    {"4 then 8, then 9 last", 12345678904890.0, 17, 0, " 1.234567890E+013"},
    {"4 then 9 last, too few digits", 123456789049.0, 17, 0, " 1.234567890E+011"},
    {"width below the layout", 1.5, 3, 0, " 1.5E+000"},
    {"negative width", -2.5, -40, 0, "-2.5E+000"},
};

TEST(Generate, EdgeCases) {
  for (const GeneratedCase& c : edge_cases) {
    EXPECT_EQ(text_of(c.value, c.width), std::string(c.spaces, ' ') + c.rest) << c.name;
  }
}

TEST(Generate, WidthIsBoundedAndPadsOnTheLeft) {
  EXPECT_EQ(text_of(1, 300), std::string(231, ' ') + " 1.0000000000000000E+000");
  EXPECT_EQ(text_of(1, 255), text_of(1, 300));
  EXPECT_EQ(text_of(-1, 30), std::string(6, ' ') + "-1.0000000000000000E+000");
  EXPECT_EQ(text_of(std::numeric_limits<double>::infinity(), 2), "+Inf");
  EXPECT_EQ(text_of(0.5, 12), " 5.0000E-001");
}

struct DigitsCase {
  const char* name;
  double value;
  console::digits::Digits::Kind kind;
  bool negative;
  const char* first;  // 17 digits
  int first_exponent;
  const char* second;  // 15 digits
  int second_exponent;
};

// The digits handed over, at 17 and 15 significant digits: the second
// rounding's carry can raise the exponent, zero has exponent 0, and an
// infinity or a NaN has no digits but keeps its sign bit.
TEST(GenerateBoth, DigitsSignAndExponent) {
  using Kind = console::digits::Digits::Kind;
  const DigitsCase cases[] = {
      {"19!", 121645100408832000.0, Kind::finite, false, "12164510040883200", 17, "121645100408832", 17},
      {"carry into the first digit", 99999999999999984.0, Kind::finite, false, "99999999999999984", 16,
       "100000000000000", 17},
      {"0.1", 0.1, Kind::finite, false, "10000000000000001", -1, "100000000000000", -1},
      {"-1234.5678", -1234.5678, Kind::finite, true, "12345678000000000", 3, "123456780000000", 3},
      {"negative zero", -0.0, Kind::finite, true, "00000000000000000", 0, "000000000000000", 0},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min(), Kind::finite, false, "49406564584124654", -324,
       "494065645841247", -324},
      {"negative infinity", -std::numeric_limits<double>::infinity(), Kind::infinity, true, "", 0, "", 0},
      {"negative NaN", -std::numeric_limits<double>::quiet_NaN(), Kind::nan, true, "", 0, "", 0},
  };
  for (const DigitsCase& c : cases) {
    const console::digits::TwoRoundings both = console::digits::generate_both(c.value, 15);
    const struct {
      const console::digits::Digits& digits;
      std::string text;
      int exponent;
      int count;
    } expected[] = {{both.first, c.first, c.first_exponent, 17}, {both.second, c.second, c.second_exponent, 15}};
    for (const auto& e : expected) {
      EXPECT_EQ(e.digits.kind, c.kind) << c.name;
      EXPECT_EQ(e.digits.negative, c.negative) << c.name;
      EXPECT_EQ(e.digits.exponent, e.exponent) << c.name;
      const bool finite = c.kind == Kind::finite;
      EXPECT_EQ(e.digits.count, finite ? e.count : 0) << c.name;
      // Past the significant digits, and for a value without digits, "0"s.
      std::string digits(e.digits.digit, sizeof e.digits.digit);
      EXPECT_EQ(digits, e.text + std::string(sizeof e.digits.digit - e.text.size(), '0')) << c.name;
    }
  }
}

// The digits handed over are those of the exponent form, at every count:
// the text is laid out from them and from nothing else.
TEST(GenerateBoth, AgreesWithTheExponentForm) {
  std::mt19937_64 random(8128);
  for (int i = 0; i < 100'000; ++i) {
    std::uint64_t bits = random();
    if ((bits >> 52 & 0x7FF) == 0x7FF) bits ^= std::uint64_t{1} << 62;
    const double value = from_bits(bits);
    const int significant = 2 + i % 16;
    const console::digits::TwoRoundings both = console::digits::generate_both(value, significant);
    for (const console::digits::Digits* digits : {&both.first, &both.second}) {
      test::Decimal decimal{digits->negative, std::string(digits->digit, static_cast<std::size_t>(digits->count)),
                            digits->exponent};
      ASSERT_EQ(test::layout(decimal, 0), text_of(value, digits->count + 7)) << std::hexfloat << value;
    }
  }
}

// Entry i + 1 is entry i times 10^18, within the rounding of each: the
// product of the two significands, rounded to 64 bits, differs from the next
// significand by at most one unit. The chain starts from 10^0 = 2^63 * 2^-63
// at entry 25, so every entry stands for the power of ten its index names.
TEST(CachedPowers, EachEntryIsTheOneBeforeTimes10To18) {
  using console::digits::cached_power;
  constexpr std::uint64_t ten_to_18 = 1'000'000'000'000'000'000;
  EXPECT_EQ(cached_power(25).f, std::uint64_t{1} << 63);
  EXPECT_EQ(cached_power(25).e, -63);
  EXPECT_EQ(cached_power(26).f, ten_to_18 << 4);  // exact: 10^18 needs 60 bits
  EXPECT_EQ(cached_power(26).e, -4);
  for (int i = 0; i + 1 < console::digits::cached_power_count; ++i) {
    const unsigned __int128 product = static_cast<unsigned __int128>(cached_power(i).f) * (ten_to_18 << 4);
    const int shift = product >> 127 != 0 ? 64 : 63;
    unsigned __int128 rounded = (product >> shift) + (product >> (shift - 1) & 1);
    int e = cached_power(i).e - 4 + shift;
    if (rounded >> 64 != 0) {
      rounded >>= 1;
      ++e;
    }
    const auto f = static_cast<std::uint64_t>(rounded);
    const std::uint64_t next = cached_power(i + 1).f;
    EXPECT_LE(f > next ? f - next : next - f, 1u) << "entry " << i + 1;
    EXPECT_EQ(cached_power(i + 1).e, e) << "entry " << i + 1;
  }
}

// Each entry's value f * 2^e lies between 10^K and the next binary
// exponent: f has its top bit set and the exponents of neighbours differ by
// about 18 * log2(10).
TEST(CachedPowers, EveryEntryIsNormalised) {
  for (int i = 0; i < console::digits::cached_power_count; ++i) {
    EXPECT_GE(console::digits::cached_power(i).f, std::uint64_t{1} << 63) << "entry " << i;
    if (i > 0) {
      const int step = console::digits::cached_power(i).e - console::digits::cached_power(i - 1).e;
      EXPECT_TRUE(step == 59 || step == 60) << "entry " << i;
    }
  }
}

TEST(Generate, FactorialsAreCorrectlyRounded) {
  for (int n = 0; n <= 170; ++n) {
    const double value = test::factorials()[n];
    EXPECT_EQ(text_of(value, 25), test::layout(test::correctly_rounded(value, 17), 25)) << n << "!";
    EXPECT_EQ(text_of(value, 22), test::layout(test::correctly_rounded(value, 15), 22)) << n << "!";
  }
}

// The generated 17 digits as an integer count of units in the last place,
// at the smaller of the two exponents, so that 9.99…9E+n and 1.00…0E+(n+1)
// compare as neighbours.
bool within_one_unit(const test::Decimal& a, const test::Decimal& b) {
  if (a.negative != b.negative) return false;
  const int low = std::min(a.exponent, b.exponent);
  if (std::max(a.exponent, b.exponent) - low > 1) return false;
  auto units = [low](const test::Decimal& d) {
    std::int64_t u = std::stoll(d.digits);
    return d.exponent > low ? u * 10 : u;
  };
  const std::int64_t difference = units(a) - units(b);
  return difference >= -1 && difference <= 1;
}

// The 17-digit text rounded again to 15 digits, halves up.
std::string rounded_again(const std::string& text17) {
  test::Decimal decimal = test::parse(text17);
  std::string digits = decimal.digits.substr(0, 15);
  if (decimal.digits[15] >= '5') {
    std::size_t carried = 15;  // the digits from here on were 9s, now 0s
    while (carried > 0 && digits[carried - 1] == '9') digits[--carried] = '0';
    if (carried > 0) {
      ++digits[carried - 1];
    } else {
      digits[0] = '1';  // the carry left 1 and 14 zeros
      ++decimal.exponent;
    }
  }
  decimal.digits = digits;
  return test::layout(decimal, 22);
}

// One value of every binary exponent, normal and subnormal: the scaling must
// land every exponent in its window (the sanitizer build checks the shifts)
// and the digits stay within one unit of the correctly rounded ones; in
// [4, 2^64) they are exact.
TEST(Generate, EveryBinaryExponent) {
  std::mt19937_64 random(2718);
  for (std::uint64_t biased = 0; biased < 2047; ++biased) {
    for (int sample = 0; sample < 8; ++sample) {
      std::uint64_t fraction = random() & ((std::uint64_t{1} << 52) - 1);
      if (biased == 0) fraction >>= sample * 7;  // every count of leading zeros
      if (biased == 0 && fraction == 0) fraction = 1;
      const double value = from_bits(biased << 52 | fraction);
      const std::string generated = text_of(value, 25);
      const test::Decimal reference = test::correctly_rounded(value, 17);
      if (value >= 4 && value < 18446744073709551616.0) {
        ASSERT_EQ(generated, test::layout(reference, 25)) << std::hexfloat << value;
      } else {
        ASSERT_TRUE(within_one_unit(test::parse(generated), reference)) << std::hexfloat << value << " " << generated;
      }
    }
  }
}

constexpr int random_values = 1'000'000;

TEST(Generate, RandomValuesFrom4To2To64AreCorrectlyRounded) {
  std::mt19937_64 random(20261222);
  // Biased exponents 1025 (4) to 1086 (2^63), every fraction.
  std::uniform_int_distribution<std::uint64_t> biased(1025, 1086);
  for (int i = 0; i < random_values; ++i) {
    const double value = from_bits(biased(random) << 52 | (random() & ((std::uint64_t{1} << 52) - 1)));
    ASSERT_EQ(text_of(value, 25), test::layout(test::correctly_rounded(value, 17), 25)) << std::hexfloat << value;
  }
}

TEST(Generate, RandomValuesRoundTwiceAndStayWithinOneUnit) {
  std::mt19937_64 random(31415926);
  for (int i = 0; i < random_values; ++i) {
    std::uint64_t bits = random();
    if ((bits >> 52 & 0x7FF) == 0x7FF) bits ^= std::uint64_t{1} << 62;  // keep it finite
    const double value = from_bits(bits);
    const std::string text17 = text_of(value, 25);
    ASSERT_EQ(text_of(value, 22), rounded_again(text17)) << std::hexfloat << value;
    ASSERT_TRUE(within_one_unit(test::parse(text17), test::correctly_rounded(value, 17)))
        << std::hexfloat << value << " " << text17;
  }
}

}  // namespace
