/*
 * Checks number formatting by comparing `try_format`'s text with literal rows or with texts built
 * from an independent reference. Most cases go through `formatted`, which supplies the separators
 * and unwraps the optional result. The factorial tests take their inputs from
 * `test::factorials()`, so the literal table and the computed loop judge the same binary64 values.
 * Settings are passed on each call, so no test here depends on the locale or on another test
 * having run first. The last test checks the splitting of patterns into sections on its own,
 * through `split_sections`.
 */
#include "console/numbers/float_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/unit/numbers/decimal_reference.hpp"

namespace {

using console::FormatSettings;

// The decimal separator comes first and the thousand separator second; `comma` swaps the two, so
// mixing up the roles changes the expected texts.
constexpr FormatSettings point{'.', ','};
constexpr FormatSettings comma{',', '.'};
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An invalid pattern records a failure and yields "<invalid>" instead of dereferencing an empty
// optional. The caller's comparison then fails too, and the remaining rows of its table still run.
std::string formatted(std::string_view pattern, double value, FormatSettings settings = point) {
  const std::optional<console::DynamicText> text = console::try_format(pattern, value, settings);
  EXPECT_TRUE(text.has_value()) << pattern;
  return text ? text->bytes : "<invalid>";
}

struct FactorialRow {
  int n;
  const char* with_point;
  const char* with_comma;
};

// The switch of form lies between 18! and 19!: 6402373705728000 is written whole, while
// 121645100408832000 has reached 10^17 and becomes 1.21645100408832E17. Only the decimal separator
// differs between the two columns, since pattern "0" asks for no grouping.
TEST(FormatZero, FactorialTable) {
  const FactorialRow rows[] = {
      {0, "1", "1"},
      {1, "1", "1"},
      {2, "2", "2"},
      {3, "6", "6"},
      {4, "24", "24"},
      {5, "120", "120"},
      {6, "720", "720"},
      {7, "5040", "5040"},
      {8, "40320", "40320"},
      {9, "362880", "362880"},
      {10, "3628800", "3628800"},
      {11, "39916800", "39916800"},
      {12, "479001600", "479001600"},
      {13, "6227020800", "6227020800"},
      {14, "87178291200", "87178291200"},
      {15, "1307674368000", "1307674368000"},
      {16, "20922789888000", "20922789888000"},
      {17, "355687428096000", "355687428096000"},
      {18, "6402373705728000", "6402373705728000"},
      {19, "1.21645100408832E17", "1,21645100408832E17"},
      {20, "2.43290200817664E18", "2,43290200817664E18"},
      {21, "5.10909421717094E19", "5,10909421717094E19"},
      {22, "1.12400072777761E21", "1,12400072777761E21"},
      {23, "2.5852016738885E22", "2,5852016738885E22"},
      {24, "6.20448401733239E23", "6,20448401733239E23"},
      {25, "1.5511210043331E25", "1,5511210043331E25"},
      {30, "2.65252859812191E32", "2,65252859812191E32"},
      {50, "3.04140932017134E64", "3,04140932017134E64"},
      {100, "9.33262154439441E157", "9,33262154439441E157"},
      {150, "5.71338395644585E262", "5,71338395644585E262"},
      {169, "4.2690680090047E304", "4,2690680090047E304"},
      {170, "7.25741561530799E306", "7,25741561530799E306"},
  };
  for (const FactorialRow& row : rows) {
    EXPECT_EQ(formatted("0", test::factorials()[row.n], point), row.with_point) << row.n << "!";
    EXPECT_EQ(formatted("0", test::factorials()[row.n], comma), row.with_comma) << row.n << "!";
  }
}

// Every factorial: the exact whole number up to 18!, then the value
// correctly rounded to 15 digits, trailing zeros removed, in exponent form.
TEST(FormatZero, EveryFactorial) {
  for (const FormatSettings settings : {point, comma}) {
    std::uint64_t exact = 1;
    for (int n = 0; n <= 170; ++n) {
      // 0! must leave the product at 1, so n = 0 is skipped. Multiplying stops at 18 because
      // larger factorials are expected in exponent form, and from 21! on the product would
      // overflow 64 bits.
      if (n > 0 && n <= 18) exact *= static_cast<std::uint64_t>(n);
      std::string expected;
      if (n <= 18) {
        expected = std::to_string(exact);
      } else {
        const test::Decimal decimal = test::correctly_rounded(test::factorials()[n], 15);
        // The first digit is never 0 here, so at least one digit remains. For 23! the 15 digits
        // 258520167388850 lose their last 0 and give 2.5852016738885E22.
        const std::string digits = decimal.digits.substr(0, decimal.digits.find_last_not_of('0') + 1);
        expected = digits.substr(0, 1);
        // The separator is written only when digits follow it, so a single remaining digit would
        // give a form like 1E17.
        if (digits.size() > 1) expected.append(1, settings.decimal_separator).append(digits, 1);
        expected.append("E").append(std::to_string(decimal.exponent));
      }
      EXPECT_EQ(formatted("0", test::factorials()[n], settings), expected)
          << n << "! with " << settings.decimal_separator;
    }
  }
}

struct ValueRow {
  double value;
  const char* text;
};

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A negative value that rounds to
// nothing keeps its sign, so -0.4 gives "-0", but negative zero itself gives "0".
// 99999999999999984 and 1e17 are neighbouring doubles and pin the limit of the whole-number form
// from both sides; below it 17 digits can appear, above it at most 15.
TEST(FormatZero, OtherValues) {
  const ValueRow rows[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.4, "0"},
      {0.5, "1"},
      {2.5, "3"},
      {-2.5, "-3"},
      {-0.4, "-0"},
      {-0.001, "-0"},
      {9.5, "10"},
      {1234.5, "1235"},
      {4503599627370495.5, "4503599627370496"},
      {99999999999999984.0, "99999999999999984"},
      {1e17, "1E17"},
      {123456789012345678.0, "1.23456789012346E17"},
      {-1e20, "-1E20"},
      {18446744073709551616.0, "1.84467440737096E19"},
      {0.00001, "0"},
      {std::numeric_limits<double>::denorm_min(), "0"},
      {infinity, "+Inf"},
      {-infinity, "-Inf"},
      {nan, "Nan"},
  };
  for (const ValueRow& row : rows) EXPECT_EQ(formatted("0", row.value), row.text) << row.value;
}

// `formatted` returns the bytes alone, so the tag has to be read from the result of `try_format`
// itself.
TEST(FormatZero, TextIsTaggedWithTheAnsiCodePage) {
  EXPECT_EQ(console::try_format("0", 19, point)->code_page, console::code_page_ansi);
}

struct PatternRow {
  const char* pattern;
  double value;
  const char* text;
};

// The first section serves positive values, the second negative ones and the third zero. A
// negative section writes its own sign, so "0;(0)" turns -5 into "(5)"; when it is empty the first
// section is used and the minus returns. An empty first section gives the general form. NaN takes
// a non-empty third section, but -infinity stays "-Inf" even beside a negative section.
TEST(FormatPattern, Characters) {
  // "E+" writes the sign of every exponent, "E-" only a minus. The zeros after it set the least
  // number of exponent digits, and seven of them still give four. Placeholders before the point
  // set the scale: "00.0E+000" writes 123456 as 12.3E+004. Rounding can carry into the exponent,
  // as 9.96 becomes 1.0E+01.
  const PatternRow rows[] = {
      // "#" and "0"
      {"#", 123.6, "124"},
      {"#", 0, ""},
      {"000", 7, "007"},
      {"000", -7, "-007"},
      {"#.##", 0.5, ".5"},
      {"0.###", 2.5, "2.5"},
      {"0.###", 2, "2"},
      {"0.0##", 2, "2.0"},
      {"0.00", 3.14159, "3.14"},
      {"0.00", -0.001, "-0.00"},
      {".00", 123.456, "123.46"},
      // 18 digits at most, then "0"s
      {"0.00000000000000000000", 1.0 / 3, "0.33333333333333331000"},
      {"0.00", 1e100, "1E100"},
      // ","
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 12, "12"},
      {"0,000", 5, "0,005"},
      // sections
      {"0;(0);'zero'", 5, "5"},
      {"0;(0);'zero'", -5, "(5)"},
      {"0;(0);'zero'", 0, "zero"},
      {"0;(0);'zero'", -0.0, "zero"},
      {"0;;'zero'", -5, "-5"},
      {"0;(0)", 0, "0"},
      {";0", 5, "5"},
      {";0", -5, "5"},
      {"", -1.5, "-1.5"},
      {"0;-0;z;ignored", 0, "z"},
      {"0;1;2;'3;4'", 1, "1"},
      {"0;(0)", -infinity, "-Inf"},
      {"0;-0;'none'", nan, "none"},
      {"0;-0;", nan, "Nan"},
      {"0.00;;0.0", nan, "0.0"},
      // quotes and literals
      {"'#'0", 7, "#7"},
      {"\"a;b\"0", 7, "a;b7"},
      {"0' kg'", 3, "3 kg"},
      {"x0y", 5, "x5y"},
      {"0'unterminated", 5, "5unterminated"},
      {"0E0", 5, "5E0"},
      {"0e", 5, "5e"},
      // exponents
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00e-00", 0.00012345, "1.23e-04"},
      {"0.00E+0", 0, "0.00E+0"},
      {"00.0E+000", 123456, "12.3E+004"},
      {"0E+0000000", 5, "5E+0000"},
      {"0.0E+0", -1e300, "-1.0E+300"},
      {"0.0E+00", 9.96, "1.0E+01"},
      {"0.00E+00", 1e20, "1.00E+20"},
      {"0.00E+00", infinity, "+Inf"},
      {".00E+0", 5, ".50E+1"},
  };
  for (const PatternRow& row : rows) {
    EXPECT_EQ(formatted(row.pattern, row.value), row.text) << "pattern " << row.pattern << ", value " << row.value;
  }
}

// In a pattern "," and "." mark roles, not output characters, so the same pattern gives
// 1.234.567,89 under `comma`. A thousand separator of '\0' turns grouping off rather than writing
// a null byte.
TEST(FormatPattern, SeparatorsComeFromTheSettings) {
  EXPECT_EQ(formatted("#,##0.00", 1234567.891, comma), "1.234.567,89");
  EXPECT_EQ(formatted("#,##0", 1234567, {'.', '\0'}), "1234567");
}

// Separators count even when the sections between them are empty, so ";;;;" fails like
// "0;1;2;3;4". A quoted one does not count, which is why "0;1;2;'3;4'" is accepted among the rows
// above.
TEST(FormatPattern, FourthSeparatorIsInvalid) {
  EXPECT_FALSE(console::try_format("0;1;2;3;4", 1, point).has_value());
  EXPECT_FALSE(console::try_format(";;;;", 1, point).has_value());
}

TEST(FormatGeneral, EmptyPatternGivesTheGeneralForm) {
  const ValueRow rows[] = {
      {123.456, "123.456"},
      {0.1, "0.1"},
      {0.000123, "0.000123"},
      {0.0000012345, "1.2345E-6"},
      {1e-7, "1E-7"},
      {-2.5e-300, "-2.5E-300"},
      {1e15, "1E15"},
      {123456789012345, "123456789012345"},
      {100000000000000, "100000000000000"},
      {0, "0"},
      {-0.0, "0"},
      {-1.5, "-1.5"},
      {nan, "Nan"},
      {infinity, "+Inf"},
  };
  for (const ValueRow& row : rows) EXPECT_EQ(formatted("", row.value), row.text) << row.value;
  EXPECT_EQ(formatted("", 0.5, comma), "0,5");
}

// The work area grows with the pattern: long patterns render in full.
TEST(FormatPattern, LongPatternsRenderInFull) {
  EXPECT_EQ(formatted(std::string(100000, '0'), 123), std::string(99997, '0') + "123");
  // Unlike the "0"s of the next case, "#" places past the last significant digit write nothing, so
  // 10000 of them leave only the 17 digits of 1/3.
  EXPECT_EQ(formatted(std::string("0.").append(10000, '#'), 1.0 / 3), "0.33333333333333331");
  EXPECT_EQ(formatted(std::string("0.").append(10000, '0'), 0.5), std::string("0.5").append(9999, '0'));
  EXPECT_EQ(formatted(std::string("'").append(100000, 'x').append("'0"), 7), std::string(100000, 'x') + "7");
  std::string exponents = "0";
  // Each repeated exponent part is written out in full, so the output grows with the pattern
  // although the value has one digit.
  for (int i = 0; i < 5000; ++i) exponents += "E+00";
  std::string expected = "5";
  for (int i = 0; i < 5000; ++i) expected += "E+00";
  EXPECT_EQ(formatted(exponents, 5), expected);
  // All 1000 places before the point must be filled, so 5 is scaled to 5 followed by 999 zeros,
  // and the exponent -999 brings it back.
  EXPECT_EQ(formatted(std::string(1000, '0') + "E+0", 5), std::string("5").append(999, '0').append("E-999"));
  std::string grouped;
  // `i` is the power of ten of the digit being added, so a comma follows each place divisible by 3
  // except the units: 0,000,…,001.
  for (int i = 999; i >= 0; --i) grouped += std::string(1, i == 0 ? '1' : '0') + (i > 0 && i % 3 == 0 ? "," : "");
  EXPECT_EQ(formatted(std::string("#,").append(1000, '0'), 1), grouped);
}

struct SectionsRow {
  const char* pattern;
  int count;  // -1: invalid
  // Entries past `count` are null and must not be compared, since building a string from them
  // would be undefined.
  const char* sections[3];
};

// Sections keep their quotes. A quote is closed only by its own kind, so in 'a;b";c the double
// quote is plain text and no separator takes effect. An unterminated quote runs to the end of the
// pattern. A fourth section is accepted but not returned.
TEST(SplitSections, Table) {
  const SectionsRow rows[] = {
      {"", 1, {""}},
      {"0", 1, {"0"}},
      {";", 2, {"", ""}},
      {"0;-0", 2, {"0", "-0"}},
      {"a;b;c", 3, {"a", "b", "c"}},
      {"a;b;c;d", 3, {"a", "b", "c"}},
      {"a;b;c;'d;e'", 3, {"a", "b", "c"}},
      {"a;b;c;\"d;e", 3, {"a", "b", "c"}},
      {"'a;b';\"c;d\"", 2, {"'a;b'", "\"c;d\""}},
      {"'a;b\";c", 1, {"'a;b\";c"}},
      {"a;b;c;d;e", -1, {}},
      {";;;;", -1, {}},
  };
  for (const SectionsRow& row : rows) {
    const std::optional<console::PatternSections> sections = console::split_sections(row.pattern);
    if (row.count < 0) {
      EXPECT_FALSE(sections.has_value()) << row.pattern;
      continue;
    }
    // These two checks stop the test on failure, because the following lines dereference the
    // optional and index the sections by the expected count.
    ASSERT_TRUE(sections.has_value()) << row.pattern;
    ASSERT_EQ(sections->count, row.count) << row.pattern;
    for (int i = 0; i < row.count; ++i) EXPECT_EQ(sections->section[i], row.sections[i]) << row.pattern;
  }
}

}  // namespace
