/*
 * Builds short texts and hexadecimal numbers in fixed areas, without allocating.
 */
#include "console/text/text.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace console {

ShortText& ShortText::operator+=(std::string_view text) {
  // With 250 bytes held, a text of 10 gives its first 5.
  const std::size_t taken = std::min(text.size(), bytes_.size() - length_);
  std::copy_n(text.data(), taken, bytes_.data() + length_);
  length_ += taken;
  return *this;
}

NumberText hexadecimal(std::uint64_t value, int digits) {
  // 16 digits hold any 64-bit value, so to_chars cannot run out of room.
  char lower[16];
  const auto count = static_cast<std::size_t>(std::to_chars(std::begin(lower), std::end(lower), value, 16).ptr - lower);
  NumberText text;
  const auto width = static_cast<std::size_t>(std::clamp(digits, 0, 16));
  // 0xAB with digits 4 gets 2 zeros, 00AB; with digits 1 it stays AB, uncut.
  const std::size_t padding = width > count ? width - count : 0;
  std::fill_n(text.bytes.begin(), padding, '0');
  std::transform(lower, lower + count, text.bytes.begin() + padding,
                 [](char digit) { return digit >= 'a' ? static_cast<char>(digit - 'a' + 'A') : digit; });
  text.length = padding + count;
  return text;
}

}  // namespace console
