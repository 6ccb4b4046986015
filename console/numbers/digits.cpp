#include "console/numbers/digits.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Digit values, most significant first, with D of them before the scaled
// number's point. 17 digits are kept after the first rounding; the sticky
// digit and a 20-digit integer part need the rest.
struct DigitBuffer {
  std::uint8_t digit[20];
  int n = 0;
  int before_point = 0;  // D
};

// Rounds up at the cut after `count` digits: the carry goes left, digits it
// turns into 10 are dropped; past the first digit the buffer becomes "1".
void round_up(DigitBuffer& buffer, int count) {
  for (int at = count - 1; at >= 0; --at) {
    if (buffer.digit[at] < 9) {
      ++buffer.digit[at];
      buffer.n = at + 1;
      return;
    }
  }
  buffer.digit[0] = 1;
  buffer.n = 1;
  ++buffer.before_point;
}

// The scaled number (f, e) after scaling by 10^K, with -61 <= e <= 0.
struct Scaled {
  std::uint64_t f;
  int e;
  int power;  // K
};

Scaled scale(std::uint64_t f, int e) {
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

// The integer digits of the scaled number, then exact fraction digits until
// 18 digits are held, then the sticky digit.
void extract_digits(const Scaled& scaled, DigitBuffer& buffer) {
  int width = -scaled.e;  // fraction bits
  std::uint64_t integer = scaled.f >> width;
  std::uint64_t fraction = scaled.f & ((std::uint64_t{1} << width) - 1);

  int count = 1;
  while (count < 20 && integer >= powers_of_10[count]) ++count;
  for (int at = count - 1; at > 0; at -= 2) {
    const auto pair = static_cast<std::uint8_t>(integer % 100);
    integer /= 100;
    buffer.digit[at] = pair % 10;
    buffer.digit[at - 1] = pair / 10;
  }
  if (count % 2 != 0) buffer.digit[0] = static_cast<std::uint8_t>(integer);
  buffer.n = buffer.before_point = count;

  // R * 10 / 2^w as R * 5 / 2^(w - 1): the fraction narrows by one bit a
  // digit, in 64-bit steps while it is wider than 29 bits, then in 32-bit ones.
  while (buffer.n < 18 && fraction != 0 && width > 29) {
    fraction *= 5;
    --width;
    buffer.digit[buffer.n++] = static_cast<std::uint8_t>(fraction >> width);
    fraction &= (std::uint64_t{1} << width) - 1;
  }
  if (width <= 29) {
    auto narrow = static_cast<std::uint32_t>(fraction);
    while (buffer.n < 18 && narrow != 0) {
      narrow *= 5;
      --width;
      buffer.digit[buffer.n++] = static_cast<std::uint8_t>(narrow >> width);
      narrow &= (std::uint32_t{1} << width) - 1;
    }
    fraction = narrow;
  }
  if (fraction != 0) {
    buffer.n = 19;
    buffer.digit[18] = 1;
  }
}

// To 17 digits, ties to even; the digits after index 17 tell a tie.
void first_rounding(DigitBuffer& buffer) {
  if (buffer.n <= 17) return;
  const int decider = buffer.digit[17];
  bool up = decider > 5;
  if (decider == 5) {
    up = (buffer.digit[16] & 1) != 0;
    for (int at = 18; at < buffer.n && !up; ++at) up = buffer.digit[at] != 0;
  }
  buffer.n = 17;
  if (up) round_up(buffer, 17);
}

// To S digits, half up, with the rule that a 4 followed by 9s and a final 8
// or 9 rounds up too.
void second_rounding(DigitBuffer& buffer, int significant) {
  if (significant >= buffer.n) return;
  const int n = buffer.n;
  const int decider = buffer.digit[significant];
  bool up = decider >= 5;
  if (decider == 4 && n - 3 > significant && buffer.digit[n - 2] >= 8) {
    up = true;
    for (int at = significant + 1; at <= n - 3; ++at) up = up && buffer.digit[at] == 9;
  }
  buffer.n = significant;
  if (up) round_up(buffer, significant);
}

}  // namespace

const CachedPower& cached_power(int index) { return cached_powers[index]; }

GeneratedText generate(double value, int width) {
  width = std::clamp(width, 0, 255);
  const int significant = std::clamp(width - 7, 2, 17);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

  GeneratedText text;
  // Right-aligns `length` bytes in the width; returns where they go.
  auto place = [&text, width](int length) {
    const int total = std::max(width, length);
    std::memset(text.bytes_, ' ', static_cast<std::size_t>(total - length));
    text.length_ = static_cast<std::uint8_t>(total);
    return text.bytes_ + (total - length);
  };
  if (biased == 0x7FF) {
    const std::string_view special = fraction != 0 ? "Nan" : negative ? "-Inf" : "+Inf";
    std::memcpy(place(static_cast<int>(special.size())), special.data(), special.size());
    return text;
  }

  DigitBuffer buffer;
  int exponent = 0;  // X
  if (biased != 0 || fraction != 0) {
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
    extract_digits(scaled, buffer);
    first_rounding(buffer);
    second_rounding(buffer, significant);
    exponent = buffer.before_point - scaled.power - 1;
  }

  // Sign position, d.ddd…, "E", the exponent sign and 3 digits: |X| <= 324.
  char* out = place(significant + 7);
  *out++ = negative ? '-' : ' ';
  *out++ = buffer.n > 0 ? static_cast<char>('0' + buffer.digit[0]) : '0';
  *out++ = '.';
  for (int at = 1; at < significant; ++at) *out++ = at < buffer.n ? static_cast<char>('0' + buffer.digit[at]) : '0';
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out = static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace console::digits
