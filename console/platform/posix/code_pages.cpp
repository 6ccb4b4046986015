// Code pages on Linux: every code page the run-time asks for is the one of
// the locale's character set, and conversions go through iconv.
#include "console/platform/code_pages.hpp"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/platform/posix/locale.hpp"

namespace console::platform {

namespace {

struct CharacterSet {
  std::uint16_t code_page;
  const char* name;  // as iconv and the C library's locales name it
};

constexpr CharacterSet character_sets[] = {
    {65001, "UTF-8"},       {20127, "ANSI_X3.4-1968"},
    {1200, "UTF-16LE"},     {1201, "UTF-16BE"},
    {12000, "UTF-32LE"},    {12001, "UTF-32BE"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},
    {28595, "ISO-8859-5"},  {28597, "ISO-8859-7"},
    {28605, "ISO-8859-15"}, {20866, "KOI8-R"},
    {21866, "KOI8-U"},      {1250, "CP1250"},
    {1251, "CP1251"},       {1252, "CP1252"},
    {437, "CP437"},         {850, "CP850"},
    {866, "CP866"},         {932, "CP932"},
    {936, "GBK"},           {949, "CP949"},
    {950, "BIG5"},          {51932, "EUC-JP"},
    {51949, "EUC-KR"},      {54936, "GB18030"},
};
constexpr std::uint16_t ascii_code_page = 20127;
constexpr std::uint16_t utf16_code_page = 1200;

// The code page of the user's character set; one the table lacks counts as
// ASCII.
std::uint16_t locale_code_page() {
  static const std::uint16_t code_page = [] {
    const char* name = posix::locale_character_set();
    for (const CharacterSet& set : character_sets)
      if (strcasecmp(set.name, name) == 0) return set.code_page;
    return ascii_code_page;
  }();
  return code_page;
}

// The iconv name of a code page; unknown numbers go by "CP" and the number.
void charset_name(std::uint16_t code_page, char (&name)[16]) {
  for (const CharacterSet& set : character_sets)
    if (set.code_page == code_page) {
      std::snprintf(name, sizeof name, "%s", set.name);
      return;
    }
  std::snprintf(name, sizeof name, "CP%u", code_page);
}

// Converts `length` bytes from one character set to another; an input byte
// that cannot be converted becomes `replacement`. With a null destination it
// only counts. Returns the number of bytes produced.
std::size_t convert(std::uint16_t from, std::uint16_t to, const char* input, std::size_t length,
                    std::string_view replacement, char* output, std::size_t capacity) {
  char from_name[16], to_name[16];
  charset_name(from, from_name);
  charset_name(to, to_name);
  iconv_t converter = iconv_open(to_name, from_name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char scratch[256];
  std::size_t produced = 0;
  auto* in = const_cast<char*>(input);
  std::size_t in_left = length;
  while (in_left > 0) {
    char* out = output != nullptr ? output + produced : scratch;
    std::size_t out_left = output != nullptr ? capacity - produced : sizeof scratch;
    const std::size_t out_before = out_left;
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    produced += out_before - out_left;
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG && output == nullptr) continue;
    if (errno == E2BIG) break;
    // An invalid, incomplete or unmappable character: skip one input unit
    // and put the replacement.
    const std::size_t unit = std::min<std::size_t>(from == utf16_code_page ? 2 : 1, in_left);
    in += unit;
    in_left -= unit;
    if (output != nullptr && capacity - produced < replacement.size()) break;
    if (output != nullptr) std::memcpy(output + produced, replacement.data(), replacement.size());
    produced += replacement.size();
  }
  iconv_close(converter);
  return produced;
}

}  // namespace

std::uint16_t ansi_code_page() { return locale_code_page(); }
std::uint16_t oem_code_page() { return locale_code_page(); }
std::uint16_t console_input_code_page() { return locale_code_page(); }
std::uint16_t console_output_code_page() { return locale_code_page(); }

// No conversion flags here: iconv keeps the characters as they come.
std::size_t multibyte_to_wide(std::uint16_t code_page, const char* bytes, std::size_t length, char16_t* wide,
                              std::size_t capacity) {
  static constexpr char replacement_character[] = "\xFD\xFF";  // U+FFFD, little-endian
  return convert(code_page, utf16_code_page, bytes, length, {replacement_character, 2}, reinterpret_cast<char*>(wide),
                 capacity * 2) /
         2;
}

std::size_t wide_to_multibyte(std::uint16_t code_page, const char16_t* wide, std::size_t length, char* bytes,
                              std::size_t capacity) {
  return convert(utf16_code_page, code_page, reinterpret_cast<const char*>(wide), length * 2, "?", bytes, capacity);
}

}  // namespace console::platform
