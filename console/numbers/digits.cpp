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
  if (e >= -61 && e <= 0) return {f, e, 0};
  // k is the ceiling of the binary64 product.
  const double product = static_cast<double>(-61 - e) * log10_of_2;
  int k = static_cast<int>(product);
  if (k < product) ++k;
  int index = 0;
  if (k > first_cached_power) {
    // Ceiling of (k + 450) / 18 for a positive numerator.
    index = (k - first_cached_power + cached_power_step - 1) / cached_power_step;
    index = std::min(index, cached_power_count - 1);
  }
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
// digits with ties to even. The fraction digits still wanted, k of them, are
// the integer part of R * 10^k / 2^w, from one 128-bit product: the digit
// loop that makes them one at a time ends at the last nonzero one, when R is
// 0, so a trailing zero among them is not held.
[[gnu::always_inline]] inline Leading leading_digits(const Scaled& scaled) {
  const int width = -scaled.e;  // fraction bits
  const std::uint64_t integer = scaled.f >> width;
  const std::uint64_t fraction = scaled.f & ((std::uint64_t{1} << width) - 1);

  // Digits of the integer part, from its bit length: 1233 / 4096 is just
  // above log10(2), so the estimate is the count or one less.
  const int estimate = ((64 - std::countl_zero(integer)) * 1233) >> 12;
  const int count = estimate + (integer >= powers_of_10[estimate] ? 1 : 0);

  std::uint64_t leading;
  int next;     // the digit at index 17
  bool sticky;  // a nonzero digit held after index 17
  int held;     // n
  if (count < 18) {
    const int wanted = 18 - count;
    const unsigned __int128 product = static_cast<unsigned __int128>(fraction) * powers_of_10[wanted];
    const auto digits = static_cast<std::uint64_t>(product >> width);
    sticky = (static_cast<std::uint64_t>(product) & ((std::uint64_t{1} << width) - 1)) != 0;
    const std::uint64_t all = integer * powers_of_10[wanted] + digits;  // 18 digits
    leading = all / 10;
    next = static_cast<int>(all % 10);
    held = sticky ? 19 : digits == 0 ? count : 18 - trailing_zeros(digits);
  } else {
    // 18 to 20 integer digits: the 19th is the sticky digit when R is not 0,
    // a 20th is dropped then.
    const int after = count - 17;
    const std::uint64_t rest = integer % powers_of_10[after];
    leading = integer / powers_of_10[after];
    next = static_cast<int>(rest / powers_of_10[after - 1]);
    sticky = fraction != 0 || rest % powers_of_10[after - 1] != 0;
    held = fraction != 0 ? 19 : count;
  }

  Leading result{leading, held, count};
  if (held <= 17) return result;
  const bool up = next > 5 || (next == 5 && ((leading & 1) != 0 || sticky));
  result.n = 17;
  if (up) {
    // The carry drops the digits it turns into 10; past the first digit the
    // buffer becomes "1".
    result.digits = leading + 1;
    if (result.digits == powers_of_10[17]) {
      result.digits = powers_of_10[16];
      ++result.before_point;
    }
    result.n = 17 - trailing_zeros(result.digits);
  }
  return result;
}

// The first S digits after the second rounding, half up, with the rule that
// a 4 followed by 9s and a final 8 or 9 rounds up too; D grows when the carry
// passes the first digit. Digits after the n held are zeros, so rounding
// there cuts nothing.
[[gnu::always_inline]] inline std::uint64_t second_rounding(Leading& leading, int significant) {
  if (significant == 17) return leading.digits;
  // The system's own calls keep 15 digits: a division by a constant.
  const int cut = 17 - significant;
  const std::uint64_t kept = cut == 2 ? leading.digits / 100 : leading.digits / powers_of_10[cut];
  const std::uint64_t dropped = leading.digits - kept * powers_of_10[cut];
  const std::uint64_t decider = cut == 2 ? dropped / 10 : dropped / powers_of_10[cut - 1];
  bool up = decider >= 5;
  const int span = leading.n - 2 - significant;  // the digits from index S + 1 to n - 2
  if (decider == 4 && span >= 2) {
    const std::uint64_t tail = leading.digits / powers_of_10[18 - leading.n] % powers_of_10[span];
    up = tail >= powers_of_10[span] - 2;  // 9s, then 8 or 9
  }
  if (!up) return kept;
  if (kept + 1 == powers_of_10[significant]) {
    ++leading.before_point;
    return powers_of_10[significant - 1];
  }
  return kept + 1;
}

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

[[gnu::always_inline]] inline FirstRounding first_rounding(double value) {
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
  return {Digits::Kind::finite, negative, leading_digits(scaled), scaled.power};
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
  const FirstRounding first = first_rounding(value);
  return {second_digits(first, max_significant), second_digits(first, significant)};
}

GeneratedText generate(double value, int width) {
  width = std::clamp(width, 0, 255);
  const int significant = std::clamp(width - 7, 2, max_significant);
  const Digits digits = second_digits(first_rounding(value), significant);

  GeneratedText text;
  // Right-aligns `length` bytes in the width; returns where they go.
  auto place = [&text, width](int length) {
    const int total = std::max(width, length);
    std::memset(text.bytes_, ' ', static_cast<std::size_t>(total - length));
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
