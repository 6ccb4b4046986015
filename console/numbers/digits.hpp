// Decimal digits of binary64 values: the exponent form of a value with a
// chosen number of significant digits, from 64-bit integer arithmetic only.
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
