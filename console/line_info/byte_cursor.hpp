// A bounds-checked reader over a span of little-endian bytes. A read past the
// end fails: it yields 0 (or nothing), and every later read fails as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::span<const std::byte> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  bool at_end() const { return !ok_ || at_ == bytes_.size(); }
  std::size_t offset() const { return at_; }
  std::size_t left() const { return ok_ ? bytes_.size() - at_ : 0; }
  void fail() { ok_ = false; }
  // The bytes not yet read (none once failed).
  std::span<const std::byte> rest() const { return ok_ ? bytes_.subspan(at_) : std::span<const std::byte>{}; }

  // An unsigned value of 1 to 8 bytes; any other size fails.
  std::uint64_t fixed(std::size_t size) {
    if (size - 1 >= 8 || left() < size) {
      fail();
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= std::uint64_t{std::to_integer<std::uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += size;
    return value;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(fixed(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(fixed(2)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(fixed(4)); }
  std::uint64_t u64() { return fixed(8); }
  // LEB128; bits beyond the 64th are dropped.
  std::uint64_t uleb() {
    // Most values fit in one byte.
    if (left() > 0 && std::to_integer<std::uint8_t>(bytes_[at_]) < 0x80)
      return std::to_integer<std::uint8_t>(bytes_[at_++]);
    return leb(false);
  }
  std::int64_t sleb();
  // Bytes up to a zero byte, which is consumed; fails without one.
  std::string_view cstring();
  void skip(std::uint64_t count);
  // The next `count` bytes as a cursor of their own; this one moves past them.
  ByteCursor take(std::uint64_t count);
  // A fresh cursor at `offset` of the same bytes (failed when out of range).
  ByteCursor at(std::uint64_t offset) const;

 private:
  // LEB128 of any length; a signed one has its sign bit extended.
  std::uint64_t leb(bool sign_extended);

  std::span<const std::byte> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace console
