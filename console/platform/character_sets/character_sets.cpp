/*
 * Converts one character at a time between code points and the bytes of a code page, with constant
 * tables and arithmetic alone. A locale's character set name leads to a code page number, and the
 * number to a small descriptor that steers both reading and writing. UTF-16 held as bytes and
 * UTF-16 held as wide units share one decoder, which differs only in how a unit is fetched.
 * Failure shows as a length of 0, so a caller that steps through a text must test for it or it
 * would stay in place.
 */
#include "console/platform/character_sets/character_sets.hpp"

#include <strings.h>

namespace console::platform::character_sets {

namespace {

// The names are held in the entries, not pointed to: tables without
// addresses need no relocation at start-up and stay in read-only pages.
constexpr std::size_t longest_name = 15;

// Entry i of `units` belongs to byte 0x80 + i: byte 0xE9 is looked up at index 0x69.
struct SingleByteSet {
  std::uint16_t code_page;
  char names[2][longest_name + 1];  // as the C library's locales record it, then any other; "" for none
  char16_t units[128];              // the character of each byte from 0x80; below, ASCII
};
// Marks a byte without a character in `units`. U+FFFF is a Unicode noncharacter, so it displaces
// no real one.
constexpr char16_t no_character = 0xFFFF;
constexpr SingleByteSet single_byte_sets[] = {
#include "console/platform/character_sets/single_byte_tables.inc"
};

struct OtherSet {
  std::uint16_t code_page;
  char name[longest_name + 1];
  Form form;
};
constexpr OtherSet other_sets[] = {
    {65001, "UTF-8", Form::utf8},       {1200, "UTF-16LE", Form::utf16le},  {1201, "UTF-16BE", Form::utf16be},
    {12000, "UTF-32LE", Form::utf32le}, {12001, "UTF-32BE", Form::utf32be}, {932, "CP932", Form::none},
    {936, "GBK", Form::none},           {949, "CP949", Form::none},         {950, "BIG5", Form::none},
    {51932, "EUC-JP", Form::none},      {51949, "EUC-KR", Form::none},      {54936, "GB18030", Form::none},
};
constexpr std::uint16_t ascii_code_page = 20127;

bool surrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

// A UTF-16 character from units that `unit` reads.
template <typename Unit>
Character utf16_character(std::size_t left, Unit unit) {
  const char32_t first = unit(0);
  if (!surrogate(first)) return {first, 1};
  // A low surrogate cannot come first, and the count is tested before the second unit is fetched,
  // which keeps the read inside the text.
  if (first >= 0xDC00 || left < 2) return {};
  const char32_t second = unit(1);
  if (second < 0xDC00 || second > 0xDFFF) return {};
  // Each surrogate carries 10 bits: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  return {0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 2};
}

// A well-formed UTF-8 sequence: no overlong form, no surrogate, nothing above
// U+10FFFF.
Character utf8_character(const unsigned char* bytes, std::size_t left) {
  // The lead byte is read before any length test, so `left` must be at least 1.
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t value, least;
  // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards would exceed U+10FFFF; these
  // and stray continuation bytes reach the last branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (left < length) return {};
  for (std::size_t at = 1; at < length; ++at) {
    if ((bytes[at] & 0xC0) != 0x80) return {};
    // Each continuation byte adds 6 bits: E2 82 AC runs 0x2, 0x82, 0x20AC.
    value = value << 6 | (bytes[at] & 0x3F);
  }
  // The lead byte alone does not exclude these: E0 80 80 falls below `least`, ED A0 80 yields
  // 0xD800 and F4 90 80 80 yields 0x110000.
  if (value < least || value > 0x10FFFF || surrogate(value)) return {};
  return {value, length};
}

}  // namespace

std::uint16_t code_page_named(const char* name) {
  // Case is ignored, and an empty slot is skipped so that an empty `name` cannot match it. `name`
  // must not be null.
  for (const SingleByteSet& set : single_byte_sets)
    for (const char* own : set.names)
      if (*own != '\0' && strcasecmp(own, name) == 0) return set.code_page;
  for (const OtherSet& set : other_sets)
    if (strcasecmp(set.name, name) == 0) return set.code_page;
  return ascii_code_page;
}

// The returned `units` points into the constant table, so the descriptor may be copied and kept
// freely.
CharacterSet character_set(std::uint16_t code_page) {
  for (const SingleByteSet& set : single_byte_sets)
    if (set.code_page == code_page) return {Form::single_byte, set.units};
  for (const OtherSet& set : other_sets)
    if (set.code_page == code_page) return {set.form, nullptr};
  return {};
}

Character read_character(CharacterSet set, const unsigned char* bytes, std::size_t left) {
  switch (set.form) {
    case Form::utf8: return utf8_character(bytes, left);
    case Form::utf16le:
    case Form::utf16be: {
      if (left < 2) return {};
      const bool little = set.form == Form::utf16le;
      // Halving drops an odd last byte: 5 bytes count as 2 units. A failed read keeps its length
      // of 0 when doubled below.
      const Character read = utf16_character(left / 2, [bytes, little](std::size_t unit) {
        const unsigned char* at = bytes + 2 * unit;
        return static_cast<char32_t>(little ? at[0] | at[1] << 8 : at[0] << 8 | at[1]);
      });
      return {read.value, read.length * 2};
    }
    case Form::utf32le:
    case Form::utf32be: {
      if (left < 4) return {};
      char32_t value = 0;
      for (int at = 0; at < 4; ++at)
        value |= static_cast<char32_t>(bytes[at]) << 8 * (set.form == Form::utf32le ? at : 3 - at);
      if (value > 0x10FFFF || surrogate(value)) return {};
      return {value, 4};
    }
    case Form::single_byte: {
      if (bytes[0] < 0x80) return {bytes[0], 1};
      const char16_t unit = set.units[bytes[0] - 0x80];
      if (unit == no_character) return {};
      return {unit, 1};
    }
    case Form::none: break;
  }
  return {};
}

Character read_wide_character(const char16_t* units, std::size_t length) {
  return utf16_character(length, [units](std::size_t unit) { return char32_t{units[unit]}; });
}

// Bytes past the returned number are left untouched.
std::size_t write_character(CharacterSet set, char32_t value, unsigned char (&bytes)[4]) {
  switch (set.form) {
    case Form::utf8:
      if (value < 0x80) {
        bytes[0] = static_cast<unsigned char>(value);
        return 1;
      }
      if (value < 0x800) {
        // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low 6 bits are 0x29.
        bytes[0] = static_cast<unsigned char>(0xC0 | value >> 6);
        bytes[1] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        return 2;
      }
      if (value < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | value >> 12);
        bytes[1] = static_cast<unsigned char>(0x80 | (value >> 6 & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (value & 0x3F));
        return 3;
      }
      bytes[0] = static_cast<unsigned char>(0xF0 | value >> 18);
      bytes[1] = static_cast<unsigned char>(0x80 | (value >> 12 & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (value >> 6 & 0x3F));
      bytes[3] = static_cast<unsigned char>(0x80 | (value & 0x3F));
      return 4;
    case Form::utf16le:
    case Form::utf16be: {
      const bool little = set.form == Form::utf16le;
      // `at` is the byte offset of the unit, 0 or 2, not its index.
      const auto put = [&bytes, little](std::size_t at, char32_t unit) {
        bytes[at + (little ? 0 : 1)] = static_cast<unsigned char>(unit & 0xFF);
        bytes[at + (little ? 1 : 0)] = static_cast<unsigned char>(unit >> 8);
      };
      if (value < 0x10000) {
        put(0, value);
        return 2;
      }
      // The reverse of the pair decoding: 0x1F600 less 0x10000 is 0xF600, which splits into 0xD83D
      // and 0xDE00.
      put(0, 0xD800 + ((value - 0x10000) >> 10));
      put(2, 0xDC00 + ((value - 0x10000) & 0x3FF));
      return 4;
    }
    case Form::utf32le:
    case Form::utf32be:
      for (int at = 0; at < 4; ++at)
        bytes[at] = static_cast<unsigned char>(value >> 8 * (set.form == Form::utf32le ? at : 3 - at));
      return 4;
    case Form::single_byte:
      // Without this test the search below would match the first unassigned entry and return a
      // byte that has no character.
      if (value == no_character) return 0;
      if (value < 0x80) {
        bytes[0] = static_cast<unsigned char>(value);
        return 1;
      }
      // A linear search; if two bytes share a character, the lower one is written.
      for (std::size_t at = 0; at < 128; ++at)
        if (set.units[at] == value) {
          bytes[0] = static_cast<unsigned char>(0x80 + at);
          return 1;
        }
      return 0;
    case Form::none: break;
  }
  return 0;
}

}  // namespace console::platform::character_sets
