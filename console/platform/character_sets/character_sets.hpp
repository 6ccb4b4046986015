// The character sets of locales named as the GNU C library names them, which
// the run-time converts on its own, loading nothing at run time: UTF-8,
// UTF-16 and UTF-32, and the single-byte sets of the generated tables. The
// multi-byte East Asian sets have a code page but no conversion. The code
// pages' conversions (code_pages.hpp) are made over them, for every OS whose
// locales name their character sets so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform::character_sets {

// The code page of a character set named as the C library's locales name it;
// ASCII's for a name the run-time does not know.
std::uint16_t code_page_named(const char* name);

enum class Form { utf8, utf16le, utf16be, utf32le, utf32be, single_byte, none };

struct CharacterSet {
  Form form = Form::none;
  const char16_t* units = nullptr;  // of a single-byte set: the character of each byte from 0x80
};

// The set of a code page; of Form::none where the run-time has no conversion.
CharacterSet character_set(std::uint16_t code_page);

// One character read from the front of a text, and the units (bytes, or
// UTF-16 units) it took; a length of 0 where the units there are no whole
// character.
struct Character {
  char32_t value = 0;
  std::size_t length = 0;
};

Character read_character(CharacterSet set, const unsigned char* bytes, std::size_t length);
Character read_wide_character(const char16_t* units, std::size_t length);

// Puts `value` into `bytes`; returns their number, 0 where the set lacks it.
std::size_t write_character(CharacterSet set, char32_t value, unsigned char (&bytes)[4]);

}  // namespace console::platform::character_sets
