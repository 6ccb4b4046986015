// The digit generator beside std::to_chars (scientific, 16 digits after the
// point) on seeded random doubles and on the binary64 factorials.
//
// Every text that is timed is kept and checked once its repetition is over:
// the 17-digit text has the digits and exponent of to_chars where the
// generator is exact (the factorials, zero, magnitudes from 4 to 2^64) and is
// within one unit of its last digit elsewhere; the 15-digit text is the
// 17-digit one rounded again, and the correctly rounded one for the
// factorials. A repetition times each conversion once over a whole set, the
// order rotating from one repetition to the next; the figures are medians over
// the repetitions, the ratio taken within each one.
//   digits_bench [REPETITIONS]
#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/numbers/digits.hpp"

namespace {

// One converted text, wherever it came from.
struct Slot {
  char bytes[31];
  std::uint8_t length;
};

// The conversions timed. Each leaves its text in the value's slot, through the
// same fixed-size copy.
void generate_into(const std::vector<double>& values, Slot* out, int width) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const console::digits::GeneratedText text = console::digits::generate(values[i], width);
    std::memcpy(out[i].bytes, text.view().data(), sizeof out[i].bytes);
    out[i].length = static_cast<std::uint8_t>(text.view().size());
  }
}
void generate25(const std::vector<double>& values, Slot* out) { generate_into(values, out, 25); }
void generate22(const std::vector<double>& values, Slot* out) { generate_into(values, out, 22); }
void to_chars16(const std::vector<double>& values, Slot* out) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    char buffer[sizeof out[i].bytes];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, values[i], std::chars_format::scientific, 16).ptr;
    std::memcpy(out[i].bytes, buffer, sizeof out[i].bytes);
    out[i].length = static_cast<std::uint8_t>(end - buffer);
  }
}

struct Conversion {
  const char* name;
  void (*convert)(const std::vector<double>&, Slot*);
};
const Conversion conversions[] = {
    {"generate(v,25)", generate25}, {"generate(v,22)", generate22}, {"to_chars(sci,16)", to_chars16}};
constexpr int conversion_count = 3;
constexpr int reference = 2;

struct ValueSet {
  const char* name;
  std::vector<double> values;
  bool factorials;
};

ValueSet random_set() {
  std::mt19937_64 random(20261222);
  ValueSet set{"random", {}, false};
  while (set.values.size() < 4096) {
    const std::uint64_t bits = random();
    if ((bits >> 52 & 0x7FF) != 0x7FF) set.values.push_back(std::bit_cast<double>(bits));
  }
  return set;
}

// The 171 binary64 factorials, over again up to about as many values as the
// random set.
ValueSet factorial_set() {
  std::vector<double> factorials{1.0};
  for (int n = 1; n <= 170; ++n) factorials.push_back(static_cast<double>(n) * factorials.back());
  ValueSet set{"factorials", {}, true};
  while (set.values.size() < 4096) set.values.insert(set.values.end(), factorials.begin(), factorials.end());
  return set;
}

// A decimal form: sign, significant digits, exponent of the first digit.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool operator==(const Decimal&) const = default;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// to_chars' form: [-]d.ddd…e±dd.
Decimal from_to_chars(std::string_view text) {
  Decimal d;
  d.negative = text.front() == '-';
  if (d.negative) text.remove_prefix(1);
  const std::size_t e = text.find('e');
  d.digits.assign(1, text[0]);
  d.digits.append(text.substr(2, e - 2));
  d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return d;
}

// The generator's layout in `width` characters; false when the text is not
// laid out as it must be.
bool from_generated(std::string_view text, int width, int significant, Decimal& d) {
  const int padding = width - significant - 7;
  if (static_cast<int>(text.size()) != width) return false;
  for (int at = 0; at < padding; ++at)
    if (text[at] != ' ') return false;
  text.remove_prefix(static_cast<std::size_t>(padding));
  if ((text[0] != ' ' && text[0] != '-') || !is_digit(text[1]) || text[2] != '.') return false;
  d.negative = text[0] == '-';
  d.digits = text[1];
  for (int at = 3; at < significant + 2; ++at) {
    if (!is_digit(text[at])) return false;
    d.digits += text[at];
  }
  const std::string_view exponent = text.substr(static_cast<std::size_t>(significant) + 2);
  if (exponent.size() != 5 || exponent[0] != 'E' || (exponent[1] != '+' && exponent[1] != '-')) return false;
  if (!is_digit(exponent[2]) || !is_digit(exponent[3]) || !is_digit(exponent[4])) return false;
  d.exponent = std::atoi(std::string(exponent.substr(2)).c_str()) * (exponent[1] == '-' ? -1 : 1);
  return true;
}

// Rounded to `count` digits, halves up; 9s carried past the first digit
// leave 1 and zeros.
Decimal rounded(Decimal d, int count) {
  const bool up = d.digits[static_cast<std::size_t>(count)] >= '5';
  d.digits.resize(static_cast<std::size_t>(count));
  if (!up) return d;
  int at = count - 1;
  while (at >= 0 && d.digits[static_cast<std::size_t>(at)] == '9') d.digits[static_cast<std::size_t>(at--)] = '0';
  if (at >= 0) {
    ++d.digits[static_cast<std::size_t>(at)];
  } else {
    d.digits[0] = '1';
    ++d.exponent;
  }
  return d;
}

// Both 17-digit forms as counts of units of the last digit at the smaller
// exponent, so that 9.99…9E+n and 1.00…0E+(n+1) are neighbours.
bool within_one_unit(const Decimal& a, const Decimal& b) {
  const int low = std::min(a.exponent, b.exponent);
  if (a.negative != b.negative || std::max(a.exponent, b.exponent) - low > 1) return false;
  auto units = [low](const Decimal& d) { return std::stoll(d.digits) * (d.exponent > low ? 10 : 1); };
  const long long difference = units(a) - units(b);
  return difference >= -1 && difference <= 1;
}

// Where the generator's 17 digits are exact: zero and the magnitudes it does
// not scale.
bool exact(double value) {
  const double magnitude = value < 0 ? -value : value;
  return magnitude == 0 || (magnitude >= 4 && magnitude < 18446744073709551616.0);
}

std::string_view text_of(const Slot& slot) { return {slot.bytes, slot.length}; }

// Checks the texts of one repetition; prints the first fault.
bool check(const ValueSet& set, const std::vector<Slot> (&out)[conversion_count]) {
  for (std::size_t i = 0; i < set.values.size(); ++i) {
    const double value = set.values[i];
    const Decimal expected = from_to_chars(text_of(out[reference][i]));
    Decimal digits17, digits15;
    const char* fault = nullptr;
    if (!from_generated(text_of(out[0][i]), 25, 17, digits17)) {
      fault = "17-digit layout";
    } else if (set.factorials || exact(value) ? digits17 != expected : !within_one_unit(digits17, expected)) {
      fault = "17 digits";
    } else if (!from_generated(text_of(out[1][i]), 22, 15, digits15)) {
      fault = "15-digit layout";
    } else if (digits15 != rounded(digits17, 15)) {
      fault = "15 digits, rounded again";
    } else if (set.factorials) {
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
      if (digits15 != from_to_chars(std::string_view(buffer, static_cast<std::size_t>(end - buffer))))
        fault = "15 digits";
    }
    if (fault != nullptr) {
      std::fprintf(stderr, "%s: %s of %a: \"%.*s\" / \"%.*s\" / to_chars \"%.*s\"\n", set.name, fault, value,
                   static_cast<int>(out[0][i].length), out[0][i].bytes, static_cast<int>(out[1][i].length),
                   out[1][i].bytes, static_cast<int>(out[2][i].length), out[2][i].bytes);
      return false;
    }
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 301;
  if (repetitions < 1) {
    std::fprintf(stderr, "usage: digits_bench [REPETITIONS]\n");
    return 2;
  }
  constexpr int warmup = 5;
  const ValueSet sets[] = {random_set(), factorial_set()};
  // ns per call, per set and conversion, one per repetition.
  std::vector<double> times[2][conversion_count];
  std::vector<Slot> out[conversion_count];

  for (int r = -warmup; r < repetitions; ++r) {
    for (int s = 0; s < 2; ++s) {
      const ValueSet& set = sets[s];
      for (auto& texts : out) texts.assign(set.values.size(), Slot{});
      const int shift = (r + warmup + s) % conversion_count;
      for (int k = 0; k < conversion_count; ++k) {
        const int c = (k + shift) % conversion_count;
        const auto start = std::chrono::steady_clock::now();
        conversions[c].convert(set.values, out[c].data());
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        if (r >= 0) times[s][c].push_back(elapsed.count() / static_cast<double>(set.values.size()));
      }
      if (!check(set, out)) return 1;
    }
  }

  std::printf("%d repetitions, every text checked; medians, and the quartiles of the ratio\n", repetitions);
  std::printf("%-11s %-17s %8s %11s %15s\n", "values", "conversion", "ns/call", "/ to_chars", "quartiles");
  for (int s = 0; s < 2; ++s) {
    for (int c = 0; c < conversion_count; ++c) {
      std::vector<double> ratios;
      for (int r = 0; r < repetitions; ++r) ratios.push_back(times[s][c][r] / times[s][reference][r]);
      std::printf("%-11s %-17s %8.2f %11.3f %7.3f %7.3f\n", sets[s].name, conversions[c].name, median(times[s][c]),
                  median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75));
    }
  }
  return 0;
}
