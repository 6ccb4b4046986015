// Correctly rounded decimal texts from the standard library, laid out as the
// digit generator lays out its texts, for comparison.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace test {

// Mantissa digits and exponent of a value correctly rounded to `digits`
// significant digits.
struct Decimal {
  bool negative;
  std::string digits;
  int exponent;
};

inline Decimal correctly_rounded(double value, int digits) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  Decimal decimal{text.front() == '-', {}, 0};
  if (decimal.negative) text.remove_prefix(1);
  const std::size_t e_at = text.find('e');
  for (char c : text.substr(0, e_at))
    if (c != '.') decimal.digits += c;
  std::from_chars(text.data() + e_at + (text[e_at + 1] == '+' ? 2 : 1), text.data() + text.size(), decimal.exponent);
  return decimal;
}

// The generator's layout of a decimal: sign position, d.ddd, "E", the
// exponent sign and at least 3 digits, right-aligned in `width`.
inline std::string layout(const Decimal& decimal, std::size_t width) {
  std::string text = decimal.negative ? "-" : " ";
  text += decimal.digits[0];
  text += '.';
  text += decimal.digits.substr(1);
  text += decimal.exponent < 0 ? "E-" : "E+";
  std::string exponent = std::to_string(decimal.exponent < 0 ? -decimal.exponent : decimal.exponent);
  text += std::string(exponent.size() < 3 ? 3 - exponent.size() : 0, '0') + exponent;
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// Reads a generator text back into a decimal.
inline Decimal parse(std::string_view text) {
  text.remove_prefix(text.find_first_not_of(' '));
  Decimal decimal{text.front() == '-', {}, 0};
  if (decimal.negative) text.remove_prefix(1);
  const std::size_t e_at = text.find('E');
  for (char c : text.substr(0, e_at))
    if (c != '.') decimal.digits += c;
  std::from_chars(text.data() + e_at + 2, text.data() + text.size(), decimal.exponent);
  if (text[e_at + 1] == '-') decimal.exponent = -decimal.exponent;
  return decimal;
}

// The binary64 factorials 0! to 170!, each the product of the previous one
// and N in binary64.
inline const double* factorials() {
  static const auto table = [] {
    struct Table {
      double value[171];
    } t{};
    double product = 1.0;
    t.value[0] = product;
    for (int n = 1; n <= 170; ++n) t.value[n] = product = static_cast<double>(n) * product;
    return t;
  }();
  return table.value;
}

}  // namespace test
