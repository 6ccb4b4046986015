#include "console/numbers/float_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/numbers/digits.hpp"

namespace console {

namespace {

bool is_quote(char c) { return c == '"' || c == '\''; }

// Appends an exponent's magnitude in decimal, zero-padded to `min_digits`.
void append_exponent_digits(std::string& out, std::uint64_t magnitude, int min_digits) {
  char digits[20];
  const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  if (min_digits > static_cast<int>(length)) out.append(static_cast<std::size_t>(min_digits) - length, '0');
  out.append(digits, length);
}

// ---- The general form: 15 significant digits, positional or exponent. ----

constexpr int general_significant = 15;

std::string general_form(const digits::Digits& value, FormatSettings settings) {
  if (value.kind == digits::Digits::Kind::nan) return "Nan";
  if (value.kind == digits::Digits::Kind::infinity) return value.negative ? "-Inf" : "+Inf";

  const int exponent = value.exponent;
  const std::string_view mantissa(value.digit, general_significant);
  const char separator = settings.decimal_separator;
  std::string result = value.negative ? "-" : "";
  // Trailing zeros of the fraction go, then a separator left last.
  auto trim_fraction = [&result](std::size_t separator_at) {
    while (result.size() > separator_at + 1 && result.back() == '0') result.pop_back();
    if (result.size() == separator_at + 1) result.pop_back();
  };

  if (exponent >= 15 || exponent <= -6) {
    result += mantissa[0];
    const std::size_t separator_at = result.size();
    result += separator;
    result += mantissa.substr(1);
    trim_fraction(separator_at);
    result += 'E';
    if (exponent < 0) result += '-';
    append_exponent_digits(result, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 1);
  } else if (exponent >= 0) {
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    std::string_view integer = mantissa.substr(0, integer_digits);
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size() - 1));
    result += integer;
    const std::size_t separator_at = result.size();
    result += separator;
    result += mantissa.substr(integer_digits);
    trim_fraction(separator_at);
  } else {
    result += '0';
    const std::size_t separator_at = result.size();
    result += separator;
    result.append(static_cast<std::size_t>(-exponent - 1), '0');
    result += mantissa;
    trim_fraction(separator_at);
  }
  // No "-" in front of a text that shows no nonzero digit. At most 22
  // characters result, so the text is never longer than 40.
  auto shows_nothing = [&settings](char c) {
    return c == '0' || c == '+' || c == 'E' || c == settings.decimal_separator || c == settings.thousand_separator;
  };
  if (value.negative && std::all_of(result.begin() + 1, result.end(), shows_nothing)) result.erase(0, 1);
  return result;
}

// ---- The decimal record and its rounding. ----

constexpr std::int32_t infinity_exponent = 32767;
// A NaN that reaches a section has no digits and this exponent, so it shows no integer digits of
// its own and is rendered like a zero.
constexpr std::int32_t nan_exponent = -32768;

// The value as about 0.d1d2d3… × 10^X: the 17 generated digits and two "0"s.
struct DecimalRecord {
  std::int32_t exponent = 0;  // X
  bool negative = false;
  bool zero = false;
  char digit[digits::max_significant + 2];
  // 19 in a fresh finite record; 0 for an infinity, a NaN or a value rounded away, which
  // render_section takes as having no digits.
  int count = 0;
};

DecimalRecord decimal_record(const digits::Digits& value) {
  DecimalRecord record;
  record.negative = value.negative && value.kind != digits::Digits::Kind::nan;
  if (value.kind != digits::Digits::Kind::finite) {
    record.exponent = value.kind == digits::Digits::Kind::infinity ? infinity_exponent : nan_exponent;
    return record;
  }
  static_assert(sizeof value.digit == digits::max_significant);
  record.zero = value.digit[0] == '0';  // zero of either sign: no digit is nonzero
  std::memcpy(record.digit, value.digit, sizeof value.digit);
  record.digit[digits::max_significant] = '0';
  record.digit[digits::max_significant + 1] = '0';
  record.count = digits::max_significant + 2;
  record.exponent = value.exponent + 1;  // one digit stands before the point
  return record;
}

// Rounds half away from zero to `length` digits.
void round_record(DecimalRecord& record, std::int64_t length) {
  if (length >= 19) length = 18;
  static_assert(sizeof record.digit > 18, "the digit after the 18th decides");
  if (record.count == 0) return;  // an infinity or a NaN
  if (length > 0) {
    const auto kept = static_cast<int>(length);
    if (record.digit[kept] >= '5') {
      int at = kept - 1;
      while (at >= 0 && record.digit[at] == '9') --at;
      if (at >= 0) {
        ++record.digit[at];
        record.count = at + 1;
      } else {
        record.digit[0] = '1';
        record.count = 1;
        ++record.exponent;
      }
    } else {
      record.count = kept;
      while (record.count > 0 && record.digit[record.count - 1] == '0') --record.count;
    }
  } else if (length == 0 && record.digit[0] >= '5') {
    record.digit[0] = '1';
    record.count = 1;
    ++record.exponent;
  } else {
    record.count = 0;
  }
  if (record.count == 0 && record.zero) {
    record.exponent = 0;
    record.negative = false;
  }
}

// ---- Sections: their pattern characters, analysis and rendering. ----

enum class Piece { placeholder, point, comma, exponent, literal };

struct Token {
  Piece piece;
  std::string_view text = {};  // a literal's bytes
  char letter = 0;             // "0" or "#" for a placeholder; "E" or "e" for an exponent
  char sign = 0;               // "+" or "-" after an exponent letter
  int exponent_digits = 0;     // at least this many exponent digits
};

// Calls `visit` with each pattern character or run of the section in order.
template <typename Visit>
void scan(std::string_view section, Visit visit) {
  for (std::size_t at = 0; at < section.size();) {
    const char c = section[at];
    if (is_quote(c)) {
      // An unclosed quote runs to the end of the section; the position then passes the size and
      // the loop ends.
      const std::size_t end = std::min(section.find(c, at + 1), section.size());
      visit(Token{Piece::literal, section.substr(at + 1, end - at - 1)});
      at = end + 1;
    } else if (c == '0' || c == '#') {
      visit(Token{Piece::placeholder, {}, c});
      ++at;
    } else if (c == '.' || c == ',') {
      visit(Token{c == '.' ? Piece::point : Piece::comma});
      ++at;
    } else if ((c == 'E' || c == 'e') && at + 1 < section.size() &&
               (section[at + 1] == '+' || section[at + 1] == '-')) {
      // The "0"s after the sign are exponent digits.
      const std::size_t end = std::min(section.find_first_not_of('0', at + 2), section.size());
      // All the zeros are consumed, but at most 4 count as the minimum number of exponent digits.
      visit(Token{Piece::exponent, {}, c, section[at + 1], static_cast<int>(std::min<std::size_t>(end - at - 2, 4))});
      at = end;
    } else {
      // Any other character; "E" or "e" takes the next character with it.
      const std::size_t length = (c == 'E' || c == 'e') ? std::min<std::size_t>(2, section.size() - at) : 1;
      // Since the pair is taken whole, the "0" in "E0" is literal text and no placeholder.
      visit(Token{Piece::literal, section.substr(at, length)});
      at += length;
    }
  }
}

struct SectionShape {
  std::size_t integer_placeholders = 0;   // before the decimal point
  std::size_t fraction_placeholders = 0;  // after it
  std::size_t required_integer = 0;       // from the first "0" up to the decimal point
  std::size_t required_fraction = 0;      // from the decimal point through the last "0"
  bool comma = false;
  bool scientific = false;
};

SectionShape analyse(std::string_view section) {
  SectionShape shape;
  bool after_point = false;
  scan(section, [&](const Token& token) {
    switch (token.piece) {
      case Piece::placeholder:
        if (after_point) {
          ++shape.fraction_placeholders;
          if (token.letter == '0') shape.required_fraction = shape.fraction_placeholders;
        } else {
          ++shape.integer_placeholders;
          // Once a "0" is seen, each later integer placeholder counts too: "#,##0" requires 1
          // digit, "0##" requires 3.
          if (token.letter == '0' && shape.required_integer == 0)
            shape.required_integer = 1;
          else if (shape.required_integer != 0)
            ++shape.required_integer;
        }
        break;
      case Piece::point: after_point = true; break;
      case Piece::comma: shape.comma = true; break;
      case Piece::exponent: shape.scientific = true; break;
      case Piece::literal: break;
    }
  });
  return shape;
}

void append_exponent(std::string& out, const Token& token, std::int64_t exponent) {
  out += token.letter;
  if (exponent < 0)
    out += '-';
  else if (token.sign == '+')
    out += '+';
  append_exponent_digits(out,
                         exponent < 0 ? 0 - static_cast<std::uint64_t>(exponent) : static_cast<std::uint64_t>(exponent),
                         token.exponent_digits);
}

std::string render_section(std::string_view section, const SectionShape& shape, const DecimalRecord& record, bool minus,
                           FormatSettings settings) {
  const bool has_digits = record.count > 0;
  const auto integer_placeholders = static_cast<std::int64_t>(shape.integer_placeholders);
  // Digits of the record that stand before the point, and the exponent shown.
  const std::int64_t before_point = !shape.scientific ? record.exponent : has_digits ? integer_placeholders : 0;
  // The integer placeholders take the first digits and the exponent makes up for them: 1234.5 has
  // X = 4, so "0.00E+00" shows 1.23E+03 and "00.0E+0" shows 12.3E+2.
  const std::int64_t shown_exponent = shape.scientific && has_digits ? record.exponent - integer_placeholders : 0;

  const auto value_integer = static_cast<std::size_t>(std::max<std::int64_t>(before_point, 0));
  const std::size_t integer_count = std::max(value_integer, shape.required_integer);
  // Counts the zeros after the point too: 0.05 is digit 5 with X = -1, so 1 + 1 = 2 places.
  // Without digits it must be 0, or a value rounded away would show optional zeros.
  const std::int64_t value_fraction = has_digits ? std::max<std::int64_t>(record.count - before_point, 0) : 0;
  const std::size_t fraction_count =
      std::max(shape.required_fraction, static_cast<std::size_t>(std::min<std::int64_t>(
                                            value_fraction, static_cast<std::int64_t>(shape.fraction_placeholders))));
  const bool grouping = shape.comma && settings.thousand_separator != '\0';

  auto digit_at = [&record](std::int64_t index) {
    return index >= 0 && index < record.count ? record.digit[index] : '0';
  };
  std::string out;
  if (minus) out += '-';
  // Integer digits [from, to), with the thousand separator where 3, 6, 9, …
  // integer digits still follow.
  auto put_integer = [&](std::int64_t from, std::int64_t to) {
    // Padding stands before the record's digits as negative indexes, which digit_at gives as "0":
    // 12 under "0000" has padding 2 and shows 0012.
    const auto padding = static_cast<std::int64_t>(integer_count - value_integer);
    for (std::int64_t position = from; position < to; ++position) {
      out += digit_at(position - padding);
      const std::int64_t following = static_cast<std::int64_t>(integer_count) - 1 - position;
      if (grouping && following > 0 && following % 3 == 0) out += settings.thousand_separator;
    }
  };

  bool after_point = false;
  std::size_t integer_at = 0, fraction_at = 0;
  scan(section, [&](const Token& token) {
    switch (token.piece) {
      case Piece::placeholder:
        if (!after_point) {
          // Placeholder i stands for integer digit i + (count - placeholders);
          // the first one also takes every digit before it.
          const std::int64_t position = static_cast<std::int64_t>(integer_at + integer_count) - integer_placeholders;
          // With "#,##0" and 1234567 the first placeholder is at position 3 and writes "1,234,".
          // With 5 the first three positions are negative and write nothing.
          if (position >= 0) put_integer(integer_at == 0 ? 0 : position, position + 1);
          ++integer_at;
        } else if (fraction_at < fraction_count) {
          // The separator waits for the first fraction digit, so 5 under "0.##" gives "5" without
          // a trailing separator.
          if (fraction_at == 0) out += settings.decimal_separator;
          out += digit_at(before_point + static_cast<std::int64_t>(fraction_at));
          ++fraction_at;
        }
        break;
      case Piece::point:
        // Without integer placeholders the integer digits stand at the point.
        if (!after_point && shape.integer_placeholders == 0) put_integer(0, static_cast<std::int64_t>(integer_count));
        after_point = true;
        break;
      case Piece::comma: break;
      case Piece::exponent: append_exponent(out, token, shown_exponent); break;
      case Piece::literal: out += token.text; break;
    }
  });
  return out;
}

}  // namespace

std::optional<PatternSections> split_sections(std::string_view pattern) {
  PatternSections sections;
  std::size_t start = 0;
  int separators = 0;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (is_quote(pattern[at])) {
      at = std::min(pattern.find(pattern[at], at + 1), pattern.size());
      continue;
    }
    if (pattern[at] != ';') continue;
    // Three separators are accepted, but the text after the third is not stored, so at most three
    // sections are filled.
    if (++separators == 4) return std::nullopt;
    sections.section[sections.count++] = pattern.substr(start, at - start);
    start = at + 1;
  }
  if (separators < 3) sections.section[sections.count++] = pattern.substr(start);
  return sections;
}

std::optional<DynamicText> try_format(std::string_view pattern, double value, FormatSettings settings) {
  const std::optional<PatternSections> sections = split_sections(pattern);
  if (!sections) return std::nullopt;
  DynamicText result;
  result.code_page = code_page_ansi;
  // The record is built on 17 digits, the general form on 15.
  const digits::TwoRoundings generated = digits::generate_both(value, general_significant);

  // Section 1 for values above zero, 2 below zero, 3 for zero and a NaN.
  const int wanted = value > 0 ? 1 : value < 0 ? 2 : 3;
  const bool unused = wanted > sections->count || sections->section[wanted - 1].empty();
  const int in_use = unused ? 1 : wanted;
  const std::string_view section = sections->section[in_use - 1];
  if (std::isinf(value) || (std::isnan(value) && unused) || section.empty()) {
    result.bytes = general_form(generated.second, settings);
    return result;
  }

  const SectionShape shape = analyse(section);
  DecimalRecord record = decimal_record(generated.first);
  const std::int64_t length =
      shape.scientific
          ? std::min<std::int64_t>(std::int64_t{record.exponent} + 9999,
                                   static_cast<std::int64_t>(shape.integer_placeholders + shape.fraction_placeholders))
          : std::min<std::int64_t>(
                std::int64_t{record.exponent} + static_cast<std::int64_t>(shape.fraction_placeholders), 18);
  round_record(record, length);
  if (!shape.scientific && record.exponent >= 18) {
    result.bytes = general_form(generated.second, settings);
    return result;
  }
  const bool minus = record.negative && in_use == 1;
  result.bytes = render_section(section, shape, record, minus, settings);
  return result;
}

}  // namespace console
