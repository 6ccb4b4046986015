#include "console/numbers/digits.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "digit groups are stored lowest byte first");

namespace console::digits {

namespace {

constexpr CachedPower cached_powers[cached_power_count] = {
#include "console/numbers/cached_powers.inc"
};
constexpr int first_cached_power = -450;
constexpr int cached_power_step = 18;

constexpr std::uint64_t powers_of_10[20] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
    10000000000000000000u,
};

// log10(2), as the binary64 value with bits 3FD34413509F79FF.
constexpr double log10_of_2 = 0.3010299956639812;
static_assert(std::bit_cast<std::uint64_t>(log10_of_2) == 0x3FD34413509F79FFu);

// The scaling window of the binary exponent, and the binary exponents of the
// normalised binary64 values, subnormals included.
constexpr int window_low = -61;
constexpr int lowest_exponent = -1137;
constexpr int highest_exponent = 2046 - 1086;

// The rule for the cached power that scales a binary exponent e outside the
// window: k is the ceiling of the binary64 product (-61 - e) * log10(2), and
// the entry the smallest power of the grid not below k, within the table.
constexpr int index_by_rule(int e) {
  const double product = static_cast<double>(window_low - e) * log10_of_2;
  int k = static_cast<int>(product);
  if (k < product) ++k;
  if (k <= first_cached_power) return 0;
  return std::min((k - first_cached_power + cached_power_step - 1) / cached_power_step, cached_power_count - 1);
}

// The same from integers: x * 78913 >> 18 is the floor of x * log10(2) for
// the x that occur, and the product is a whole number for none of them, so k
// is one more; neither end of the table is reached. Checked for every binary
// exponent below.
constexpr int cached_power_index(int e) {
  const int k = ((window_low - e) * 78913 >> 18) + 1;
  return (k - first_cached_power + cached_power_step - 1) / cached_power_step;
}

constexpr bool index_follows_rule() {
  for (int e = lowest_exponent; e <= highest_exponent; ++e)
    if ((e < window_low || e > 0) && cached_power_index(e) != index_by_rule(e)) return false;
  return true;
}
static_assert(index_follows_rule());

// The steps of a generation are inlined into both entry points whatever the
// compiler's budget: as calls, their results pass through memory, which
// costs about a fifth of the generator's time.

// The scaled number (f, e) after scaling by 10^K, with -61 <= e <= 0.
struct Scaled {
  std::uint64_t f;
  int e;
  int power;  // K
};

[[gnu::always_inline]] inline Scaled scale(std::uint64_t f, int e) {
  if (e >= window_low && e <= 0) return {f, e, 0};
  const int index = cached_power_index(e);
  const CachedPower& power = cached_powers[index];
  const unsigned __int128 wide = static_cast<unsigned __int128>(f) * power.f;
  const auto high = static_cast<std::uint64_t>(wide >> 64);
  const auto low = static_cast<std::uint64_t>(wide);
  return {high + (low >> 63), e + power.e + 64, first_cached_power + cached_power_step * index};
}

// Trailing decimal zeros of x > 0.
int trailing_zeros(std::uint64_t x) {
  int zeros = 0;
  while (x % 10 == 0) x /= 10, ++zeros;
  return zeros;
}

// The digit buffer after the first rounding, as integers: the first 17
// digits as one number (zeros in the places the buffer holds no digit), the
// count n of digits held and D.
struct Leading {
  std::uint64_t digits;
  int n;
  int before_point;  // D
};

// The integer digits of the scaled number, then exact fraction digits until
// 18 digits are held, then the sticky digit; then the first rounding, to 17
// digits with ties to even. Below 18 integer digits the first 18 digits are
// the integer part of f * 10^(18 - D) / 2^w, from one 128-bit product: the
// digit loop that makes them one at a time ends at the last nonzero one, when
// R is 0, so a trailing zero among them is not held. n is counted only when
// `count_held` asks for it.
[[gnu::always_inline]] inline Leading leading_digits(const Scaled& scaled, bool count_held) {
  const int width = -scaled.e;  // fraction bits
  const std::uint64_t fraction_mask = (std::uint64_t{1} << width) - 1;
  const std::uint64_t integer = scaled.f >> width;
  const std::uint64_t fraction = scaled.f & fraction_mask;

  // Digits of the integer part, from its bit length: 1233 / 4096 is just
  // above log10(2), so the estimate is the count or one less.
  const int estimate = ((64 - std::countl_zero(integer)) * 1233) >> 12;
  const int count = estimate + (integer >= powers_of_10[estimate] ? 1 : 0);

  std::uint64_t first18;  // the digits at index 0 to 17
  bool sticky;            // a nonzero digit held after index 17
  int held = 0;           // n, before the first rounding
  if (count < 18) {
    const unsigned __int128 product = static_cast<unsigned __int128>(scaled.f) * powers_of_10[18 - count];
    first18 = static_cast<std::uint64_t>(product >> width);
    sticky = (static_cast<std::uint64_t>(product) & fraction_mask) != 0;
    if (count_held) held = sticky ? 19 : fraction == 0 ? count : 18 - trailing_zeros(first18);
  } else {
    // 18 to 20 integer digits: the 19th is the sticky digit when R is not 0,
    // a 20th is dropped then. Each quotient is by a constant.
    const int after = count - 18;
    first18 = after == 0 ? integer : after == 1 ? integer / 10 : integer / 100;
    sticky = fraction != 0 || first18 * powers_of_10[after] != integer;
    held = fraction != 0 ? 19 : count;
  }

  // Fewer than 18 digits held leave a 0 at index 17, which cuts.
  const std::uint64_t leading = first18 / 10;
  const auto next = static_cast<int>(first18 % 10);
  const bool up = next > 5 || (next == 5 && ((leading & 1) != 0 || sticky));
  // The carry drops the digits it turns into 10; past the first digit the
  // buffer becomes "1". The rounding adds its 1 without a branch: which way
  // it goes cannot be foreseen.
  Leading result{leading + (up ? 1 : 0), 17, count};
  if (result.digits == powers_of_10[17]) {
    result.digits = powers_of_10[16];
    ++result.before_point;
  }
  if (count_held) result.n = up ? 17 - trailing_zeros(result.digits) : std::min(held, 17);
  return result;
}

// The first S digits after the second rounding, half up, with the rule that
// a 4 followed by 9s and a final 8 or 9 rounds up too; D grows when the carry
// passes the first digit. Digits after the n held are zeros, so rounding
// there cuts nothing. The rule looks at the digits from index S + 1 to
// n - 3, of which there are none from S = 14 on: n is needed below that only.
[[gnu::always_inline]] inline std::uint64_t second_rounding(Leading& leading, int significant) {
  if (significant == 17) return leading.digits;
  const int cut = 17 - significant;
  std::uint64_t rounded;
  if (cut == 2) {
    // The system's own calls keep 15 digits, where the rule cannot apply:
    // half a unit added rounds, and the quotient is by a constant.
    rounded = (leading.digits + 50) / 100;
  } else {
    const std::uint64_t kept = leading.digits / powers_of_10[cut];
    const std::uint64_t decider = (leading.digits - kept * powers_of_10[cut]) / powers_of_10[cut - 1];
    bool up = decider >= 5;
    const int span = leading.n - 2 - significant;  // the digits from index S + 1 to n - 2
    if (decider == 4 && span >= 2) {
      const std::uint64_t tail = leading.digits / powers_of_10[18 - leading.n] % powers_of_10[span];
      up = tail >= powers_of_10[span] - 2;  // 9s, then 8 or 9
    }
    rounded = kept + (up ? 1 : 0);
  }
  if (rounded == powers_of_10[significant]) {
    ++leading.before_point;
    return powers_of_10[significant - 1];
  }
  return rounded;
}
// From this many significant digits on, n is not needed.
constexpr int fewest_significant_without_rule = 14;

// Eight decimal digits of x < 10^8 as characters, the first in the lowest
// byte: x split into halves of 4 digits in 32-bit lanes, each into pairs in
// 16-bit lanes, each pair into digits in bytes, every lane's quotient by one
// multiplication and shift.
std::uint64_t eight_digits(std::uint32_t x) {
  const std::uint64_t halves = (x / 10000) | std::uint64_t{x % 10000} << 32;
  const std::uint64_t hundreds = (halves * 5243 >> 19) & 0x0000007F0000007Fu;  // lane / 100 below 10^4
  const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000Fu;  // lane / 10 below 100
  return (tens | (pairs - tens * 10) << 8) + 0x3030303030303030u;
}

// A value after the first rounding, with the power K it was scaled by; zero
// holds no digit, with D = 1 and K = 0 so that X = 0.
struct FirstRounding {
  Digits::Kind kind;
  bool negative;
  Leading leading;
  int power;
};

[[gnu::always_inline]] inline FirstRounding first_rounding(double value, bool count_held) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) return {fraction != 0 ? Digits::Kind::nan : Digits::Kind::infinity, negative, {}, 0};
  if (biased == 0 && fraction == 0) return {Digits::Kind::finite, negative, {0, 0, 1}, 0};
  std::uint64_t f;
  int e;
  if (biased != 0) {
    f = (fraction | std::uint64_t{1} << 52) << 11;
    e = biased - 1086;
  } else {
    const int zeros = std::countl_zero(fraction);
    f = fraction << zeros;
    e = -1074 - zeros;
  }
  const Scaled scaled = scale(f, e);
  return {Digits::Kind::finite, negative, leading_digits(scaled, count_held), scaled.power};
}

// The value's S digits, after the second rounding, as characters: all 17
// places are written, as 8-byte groups after the first, from the digits
// padded with zeros.
[[gnu::always_inline]] inline Digits second_digits(FirstRounding first, int significant) {
  Digits result;
  result.kind = first.kind;
  result.negative = first.negative;
  std::uint64_t places = 0;
  if (first.kind == Digits::Kind::finite) {
    const std::uint64_t digits = second_rounding(first.leading, significant);
    result.count = significant;
    result.exponent = first.leading.before_point - first.power - 1;
    places = digits * powers_of_10[max_significant - significant];
  }
  static_assert(max_significant == 1 + 2 * 8);
  const std::uint64_t after_first = places % powers_of_10[16];
  const std::uint64_t high = eight_digits(static_cast<std::uint32_t>(after_first / 100000000u));
  const std::uint64_t low = eight_digits(static_cast<std::uint32_t>(after_first % 100000000u));
  result.digit[0] = static_cast<char>('0' + places / powers_of_10[16]);
  std::memcpy(result.digit + 1, &high, 8);
  std::memcpy(result.digit + 9, &low, 8);
  return result;
}

}  // namespace

const CachedPower& cached_power(int index) { return cached_powers[index]; }

TwoRoundings generate_both(double value, int significant) {
  significant = std::clamp(significant, 2, max_significant);
  const FirstRounding first = first_rounding(value, significant < fewest_significant_without_rule);
  return {second_digits(first, max_significant), second_digits(first, significant)};
}

GeneratedText generate(double value, int width) {
  width = std::clamp(width, 0, 255);
  const int significant = std::clamp(width - 7, 2, max_significant);
  const Digits digits =
      second_digits(first_rounding(value, significant < fewest_significant_without_rule), significant);

  GeneratedText text;
  // Right-aligns `length` bytes in the width; returns where they go. Most
  // widths leave a few spaces: one 8-byte store makes them.
  auto place = [&text, width](int length) {
    const int total = std::max(width, length);
    const auto spaces = static_cast<std::size_t>(total - length);
    if (spaces <= 8)
      std::memcpy(text.bytes_, "        ", 8);
    else
      std::memset(text.bytes_, ' ', spaces);
    text.length_ = static_cast<std::uint8_t>(total);
    return text.bytes_ + (total - length);
  };
  if (digits.kind != Digits::Kind::finite) {
    const std::string_view special = digits.kind == Digits::Kind::nan ? "Nan" : digits.negative ? "-Inf" : "+Inf";
    std::memcpy(place(static_cast<int>(special.size())), special.data(), special.size());
    return text;
  }

  // Sign position, d.ddd…, "E", the exponent sign and 3 digits: |X| <= 324.
  // All 17 places are copied; the exponent part is written over those past
  // S, and any further ones lie past the text's end. The area holds them: S
  // is below 17 only for widths below 24.
  char* out = place(significant + 7);
  out[0] = digits.negative ? '-' : ' ';
  out[1] = digits.digit[0];
  out[2] = '.';
  std::memcpy(out + 3, digits.digit + 1, 8);
  std::memcpy(out + 11, digits.digit + 9, 8);
  out += significant + 2;
  *out++ = 'E';
  *out++ = digits.exponent < 0 ? '-' : '+';
  const int magnitude = digits.exponent < 0 ? -digits.exponent : digits.exponent;
  *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out = static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace console::digits
