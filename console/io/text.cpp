/*
 * Appends to a text of fixed capacity, cutting off what does not fit.
 */
#include "console/io/text.hpp"

#include <algorithm>

namespace console {

ShortText& ShortText::operator+=(std::string_view text) {
  const std::size_t taken = std::min(text.size(), bytes_.size() - length_);
  std::copy_n(text.data(), taken, bytes_.data() + length_);
  length_ += taken;
  return *this;
}

void append_hex(ShortText& text, std::uint64_t value, int digits) {
  static constexpr char hex_digits[] = "0123456789ABCDEF";
  // Highest digit first, zeros included: value 0x2B with 4 digits gives "002B".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += hex_digits[(value >> shift) & 15];
}

}  // namespace console
