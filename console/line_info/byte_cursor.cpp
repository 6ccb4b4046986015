/*
 * Moves the cursor over variable-length integers, strings and skipped or split-off ranges,
 * checking each against the bytes left before the position advances.
 */
#include "console/line_info/byte_cursor.hpp"

#include <cstring>

namespace console {

std::uint64_t ByteCursor::leb(bool sign_extended) {
  std::uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t byte = u8();
    if (!ok_) return 0;
    if (shift < 64) value |= std::uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) {
      // Bit 6 of the last byte is the sign: a lone 0x7F gives 127, then bits 7 and up are set,
      // making -1.
      if (sign_extended && shift + 7 < 64 && (byte & 0x40) != 0) value |= ~std::uint64_t{0} << (shift + 7);
      return value;
    }
  }
}

std::int64_t ByteCursor::sleb() { return static_cast<std::int64_t>(leb(true)); }

std::string_view ByteCursor::cstring() {
  if (left() == 0) {
    fail();
    return {};
  }
  const auto* start = reinterpret_cast<const char*>(bytes_.data()) + at_;
  const void* zero = std::memchr(start, 0, left());
  if (zero == nullptr) {
    fail();
    return {};
  }
  const auto length = static_cast<std::size_t>(static_cast<const char*>(zero) - start);
  at_ += length + 1;
  return {start, length};
}

void ByteCursor::skip(std::uint64_t count) {
  // Comparing with left() instead of adding to at_ first keeps a huge count from wrapping.
  if (count > left()) {
    fail();
    return;
  }
  at_ += count;
}

ByteCursor ByteCursor::take(std::uint64_t count) {
  if (count > left()) {
    // Both cursors fail, so checking either one reveals the overrun.
    fail();
    ByteCursor failed;
    failed.fail();
    return failed;
  }
  ByteCursor part(bytes_.subspan(at_, count));
  at_ += count;
  return part;
}

// Counts from the start of the bytes, not from at_, and ignores an earlier failure of this cursor.
ByteCursor ByteCursor::at(std::uint64_t offset) const {
  ByteCursor moved(bytes_);
  moved.skip(offset);
  return moved;
}

}  // namespace console
