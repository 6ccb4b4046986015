// The conversions between code pages where locales name their character
// sets: the run-time's own, which load nothing at run time; a code page
// without one converts to nothing. Which code page is the user's is the OS's
// to say.
#include <algorithm>
#include <cstring>

#include "console/platform/character_sets/character_sets.hpp"
#include "console/platform/code_pages.hpp"

namespace console::platform {

namespace {

constexpr std::uint16_t utf16_code_page = 1200;
constexpr char32_t replacement_character = 0xFFFD;

}  // namespace

// No conversion flags here: the characters are kept as they come. Bytes that
// are no character become U+FFFD, one for each input unit (two bytes in
// UTF-16LE, one elsewhere).
std::size_t multibyte_to_wide(std::uint16_t code_page, const char* bytes, std::size_t length, char16_t* wide,
                              std::size_t capacity) {
  const character_sets::CharacterSet source = character_sets::character_set(code_page);
  if (source.form == character_sets::Form::none) return 0;
  const std::size_t input_unit = code_page == utf16_code_page ? 2 : 1;
  const auto* input = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t produced = 0;
  for (std::size_t at = 0; at < length;) {
    character_sets::Character read = character_sets::read_character(source, input + at, length - at);
    if (read.length == 0) read = {replacement_character, std::min(input_unit, length - at)};
    const std::size_t units = read.value < 0x10000 ? 1 : 2;
    if (wide != nullptr && capacity - produced < units) break;
    if (wide != nullptr && units == 1) wide[produced] = static_cast<char16_t>(read.value);
    if (wide != nullptr && units == 2) {
      wide[produced] = static_cast<char16_t>(0xD800 + ((read.value - 0x10000) >> 10));
      wide[produced + 1] = static_cast<char16_t>(0xDC00 + ((read.value - 0x10000) & 0x3FF));
    }
    produced += units;
    at += read.length;
  }
  return produced;
}

// A UTF-16 unit that is no character, or a character the code page cannot
// hold, becomes "?", one for each unit.
std::size_t wide_to_multibyte(std::uint16_t code_page, const char16_t* wide, std::size_t length, char* bytes,
                              std::size_t capacity) {
  const character_sets::CharacterSet target = character_sets::character_set(code_page);
  if (target.form == character_sets::Form::none) return 0;
  std::size_t produced = 0;
  for (std::size_t at = 0; at < length;) {
    const character_sets::Character read = character_sets::read_wide_character(wide + at, length - at);
    unsigned char written[4];
    std::size_t size = read.length != 0 ? character_sets::write_character(target, read.value, written) : 0;
    at += size != 0 ? read.length : 1;
    if (size == 0) written[0] = '?', size = 1;
    if (bytes != nullptr && capacity - produced < size) break;
    if (bytes != nullptr) std::memcpy(bytes + produced, written, size);
    produced += size;
  }
  return produced;
}

}  // namespace console::platform
