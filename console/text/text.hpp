// The texts the console run-time writes: constant texts of at most 255 bytes,
// short texts built in a fixed area, and dynamic texts tagged with a code page.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace console {

inline constexpr std::size_t max_short_text = 255;

// A constant text: up to 255 bytes, written byte for byte.
class ConstantText {
 public:
  template <std::size_t N>
  consteval ConstantText(const char (&text)[N]) : bytes_(text), length_(N - 1) {
    static_assert(N - 1 <= max_short_text, "a constant text holds at most 255 bytes");
  }
  constexpr const char* data() const { return bytes_; }
  constexpr std::size_t size() const { return length_; }

 private:
  const char* bytes_;
  std::size_t length_;
};

// A text of at most 255 bytes built in a fixed area; appending past the end cuts.
class ShortText {
 public:
  ShortText& operator+=(std::string_view text);
  ShortText& operator+=(char byte) { return *this += std::string_view(&byte, 1); }
  std::string_view view() const { return {bytes_.data(), length_}; }

 private:
  std::array<char, max_short_text> bytes_{};
  std::size_t length_ = 0;
};

// A number rendered as text, in a fixed area.
struct NumberText {
  std::array<char, 24> bytes{};
  std::size_t length = 0;
  std::string_view view() const { return {bytes.data(), length}; }
};

namespace decimal_digits {

// "00" to "99", the two digits of each value below 100.
inline constexpr std::array<char, 200> pairs = [] {
  std::array<char, 200> digits{};
  for (std::size_t value = 0; value < 100; ++value) {
    digits[2 * value] = static_cast<char>('0' + value / 10);
    digits[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return digits;
}();

// 10 to the powers 0 to 19.
inline constexpr std::array<std::uint64_t, 20> powers = [] {
  std::array<std::uint64_t, 20> power{};
  std::uint64_t value = 1;
  for (std::uint64_t& each : power) {
    each = value;
    value *= 10;
  }
  return power;
}();

// The number of decimal digits of `value` (1 for 0): 1233 / 4096 lies just
// below log10(2), so the bit count gives the digits or one fewer.
constexpr int length(std::uint64_t value) {
  const auto fewer = static_cast<std::size_t>((std::bit_width(value | 1) * 1233) >> 12);
  return static_cast<int>(fewer) + ((value | 1) >= powers[fewer] ? 1 : 0);
}

// Writes the digits of `value` just before `end`: two at a time, from the
// last.
template <std::unsigned_integral Unsigned>
void put_before(char* end, Unsigned value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, &pairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (value >= 10)
    std::memcpy(end - 2, &pairs[2 * value], 2);
  else
    end[-1] = static_cast<char>('0' + value);
}

}  // namespace decimal_digits

// Writes `value` in decimal at `at` (at most 20 bytes) and gives the end. A
// value of 32 bits, the common one, is divided in 32 bits; a single digit
// needs no count.
inline char* put_decimal(char* at, std::uint64_t value) {
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  char* const end = at + decimal_digits::length(value);
  if (value <= UINT32_MAX)
    decimal_digits::put_before(end, static_cast<std::uint32_t>(value));
  else
    decimal_digits::put_before(end, value);
  return end;
}

// The same with a "-" when negative (at most 20 bytes).
inline char* put_decimal(char* at, std::int64_t value) {
  auto magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *at++ = '-';
    magnitude = 0 - magnitude;
  }
  return put_decimal(at, magnitude);
}

// `value` in decimal, with a "-" when negative.
template <std::integral Integer>
NumberText decimal(Integer value) {
  NumberText text;
  char* end = nullptr;
  if constexpr (std::is_signed_v<Integer>)
    end = put_decimal(text.bytes.data(), static_cast<std::int64_t>(value));
  else
    end = put_decimal(text.bytes.data(), static_cast<std::uint64_t>(value));
  text.length = static_cast<std::size_t>(end - text.bytes.data());
  return text;
}

// `value` in upper-case hexadecimal, zero-padded to at least `digits` (at
// most 16) digits.
NumberText hexadecimal(std::uint64_t value, int digits = 1);

// Appends `value` as `digits` upper-case hexadecimal digits, zero-padded.
inline void append_hex(ShortText& text, std::uint64_t value, int digits = 16) {
  text += hexadecimal(value, digits).view();
}

// Code-page tags of a dynamic text.
inline constexpr std::uint16_t code_page_ansi = 0;
inline constexpr std::uint16_t code_page_oem = 1;
inline constexpr std::uint16_t code_page_none = 65535;

// A text built at run time, with the code page its bytes are in.
struct DynamicText {
  std::string bytes;
  std::uint16_t code_page = code_page_ansi;
};

}  // namespace console
