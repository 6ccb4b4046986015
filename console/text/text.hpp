// The texts the console run-time writes: constant texts of at most 255 bytes,
// short texts built in a fixed area, and dynamic texts tagged with a code page.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// `value` in decimal, with a "-" when negative.
template <std::integral Integer>
NumberText decimal(Integer value) {
  NumberText text;
  text.length =
      static_cast<std::size_t>(std::to_chars(text.bytes.begin(), text.bytes.end(), value).ptr - text.bytes.data());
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
