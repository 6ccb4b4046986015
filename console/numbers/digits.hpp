// Decimal digits of binary64 values: the significant digits and decimal
// exponent of a value with a chosen number of significant digits, from 64-bit
// integer arithmetic only, and their exponent form.
#pragma once

#include <cstdint>
#include <string_view>

namespace console::digits {

// A power of ten as a scaled number f * 2^e, with the top bit of f set.
struct CachedPower {
  std::uint64_t f;
  std::int32_t e;
};

// The 50 cached powers: entry i approximates 10^(-450 + 18 * i).
inline constexpr int cached_power_count = 50;
const CachedPower& cached_power(int index);

// The most significant digits a value is given.
inline constexpr int max_significant = 17;

// A value reduced to its significant digits: about d0.d1d2… × 10^exponent.
struct Digits {
  enum class Kind : std::uint8_t { finite, infinity, nan };
  Kind kind = Kind::finite;
  bool negative = false;  // the sign bit, a NaN's too
  int count = 0;          // the significant digits S of a finite value; 0 otherwise
  int exponent = 0;       // 0 for zero
  // "0" to "9", the first `count` of them significant and "0" past them;
  // all "0" for zero and for an infinity or a NaN.
  char digit[max_significant];
};

// The value's digits with S = `significant` significant digits (kept within
// 2..17), and its 17 digits: the first rounding's digits, from which the S
// digits are rounded once more. One generation gives both.
struct TwoRoundings {
  Digits first;   // 17 digits
  Digits second;  // S digits
};
TwoRoundings generate_both(double value, int significant);

// A generated text: at most 255 bytes in a fixed area.
class GeneratedText {
 public:
  std::string_view view() const { return {bytes_, length_}; }

 private:
  friend GeneratedText generate(double value, int width);
  char bytes_[255];
  std::uint8_t length_ = 0;
};

// The value in exponent form, right-aligned in `width` characters: sign
// position, first digit, ".", the next S - 1 digits, "E", the exponent sign
// and at least 3 exponent digits, where S = width - 7 kept within 2..17.
// An infinity is "+Inf" or "-Inf", a NaN "Nan". `width` is taken as 0..255.
GeneratedText generate(double value, int width);

}  // namespace console::digits
