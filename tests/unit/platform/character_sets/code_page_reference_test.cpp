// The run-time's own conversions against the C library's (iconv, with the
// build machine's conversion modules) for every character set both know:
// every byte of each single-byte set, every UTF-16 unit and a set of texts
// with characters no set holds, broken sequences and short destinations.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform/code_pages.hpp"

namespace {

// Pairs the two names of one character set: the tests give `code_page` to the run-time and `name`
// to iconv. Both must mean the same set, or the comparison reports differences that neither
// converter is to blame for.
struct CharacterSet {
  std::uint16_t code_page;
  const char* name;  // as iconv names it
};

constexpr CharacterSet single_byte_sets[] = {
    {20127, "ANSI_X3.4-1968"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28595, "ISO-8859-5"},
    {28597, "ISO-8859-7"},
    {28605, "ISO-8859-15"},
    {20866, "KOI8-R"},
    {21866, "KOI8-U"},
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1252, "CP1252"},
    {437, "CP437"},
    {850, "CP850"},
    {866, "CP866"},
};
// The order matters: Utf8IntoUtf16 takes element 0 as UTF-8, and OtherUnicodeFormsIntoUtf16 runs
// from element 1 to the end. The names spell out the byte order because a plain "UTF-16" or
// "UTF-32" lets iconv put a byte order mark before the text.
constexpr CharacterSet unicode_sets[] = {
    {65001, "UTF-8"}, {1200, "UTF-16LE"}, {1201, "UTF-16BE"}, {12000, "UTF-32LE"}, {12001, "UTF-32BE"},
};
constexpr std::uint16_t utf16_code_page = 1200;

// The conversion through iconv, as the run-time made it before: an input unit
// that cannot be converted becomes `replacement`; a null destination counts.
class Reference {
 public:
  ~Reference() {
    for (auto& [names, converter] : converters_) iconv_close(converter);
  }

  // Runs iconv until the input is used up or the destination is full, stepping over by hand what
  // iconv refuses. Lengths, capacity and the result are in bytes, also for UTF-16, and
  // `replacement` must already be in the target's encoding because it is copied as it stands.
  std::size_t convert(const CharacterSet& from, const CharacterSet& to, const char* input, std::size_t length,
                      std::string_view replacement, char* output, std::size_t capacity) {
    iconv_t converter = open(from.name, to.name);
    char scratch[256];
    std::size_t produced = 0;
    auto* in = const_cast<char*>(input);
    std::size_t in_left = length;
    while (in_left > 0) {
      // When only counting, each round writes over the scratch buffer from its start; just the
      // number of bytes is kept.
      char* out = output != nullptr ? output + produced : scratch;
      std::size_t out_left = output != nullptr ? capacity - produced : sizeof scratch;
      const std::size_t out_before = out_left;
      const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
      produced += out_before - out_left;
      if (result != static_cast<std::size_t>(-1)) continue;
      // A full scratch buffer is no end: iconv has moved `in` past what it converted, so the next
      // round goes on from there. A full destination ends the conversion with the whole characters
      // that fitted.
      if (errno == E2BIG && output == nullptr) continue;
      if (errno == E2BIG) break;
      const std::size_t unit = std::min<std::size_t>(from.code_page == utf16_code_page ? 2 : 1, in_left);
      in += unit;
      in_left -= unit;
      // A replacement goes in whole or not at all, and the first one without room ends the text.
      if (output != nullptr && capacity - produced < replacement.size()) break;
      if (output != nullptr) std::memcpy(output + produced, replacement.data(), replacement.size());
      produced += replacement.size();
    }
    return produced;
  }

 private:
  // Keeps one converter for each pair of names, since the tests convert far too many texts to open
  // one each time. iconv_open takes the target first, the reverse of this method's order.
  iconv_t open(const char* from, const char* to) {
    const auto names = std::make_pair(std::string(from), std::string(to));
    auto found = converters_.find(names);
    if (found == converters_.end()) {
      const iconv_t converter = iconv_open(to, from);
      EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
      found = converters_.emplace(names, converter).first;
    }
    // With null arguments iconv returns to its initial state, so nothing left from the previous
    // text reaches the next one.
    iconv(found->second, nullptr, nullptr, nullptr, nullptr);
    return found->second;
  }

  std::map<std::pair<std::string, std::string>, iconv_t> converters_;
};

constexpr CharacterSet utf16{utf16_code_page, "UTF-16LE"};

// Both conversions of `bytes` in `set` into UTF-16, into room for `capacity`
// units (or only counted), as bytes of UTF-16LE.
std::pair<std::u16string, std::u16string> to_wide(Reference& reference, const CharacterSet& set,
                                                  const std::string& bytes, std::size_t capacity) {
  // Both strings are cut to the count returned, so the comparison covers length and content. The
  // reference writes UTF-16LE bytes straight into char16_t units, which needs a little-endian
  // machine. With a capacity of 0 data() is still not null, so that means a destination without
  // room, not a request to count.
  std::u16string own(capacity, u'\0'), theirs(capacity, u'\0');
  own.resize(console::platform::multibyte_to_wide(set.code_page, bytes.data(), bytes.size(), own.data(), capacity));
  theirs.resize(reference.convert(set, utf16, bytes.data(), bytes.size(), {"\xFD\xFF", 2},
                                  reinterpret_cast<char*>(theirs.data()), capacity * 2) /
                2);
  // Every call also compares the counts for the whole text, whatever the capacity.
  EXPECT_EQ(console::platform::multibyte_to_wide(set.code_page, bytes.data(), bytes.size(), nullptr, 0),
            reference.convert(set, utf16, bytes.data(), bytes.size(), {"\xFD\xFF", 2}, nullptr, 0) / 2)
      << set.name << " counted";
  return {own, theirs};
}

std::pair<std::string, std::string> from_wide(Reference& reference, const CharacterSet& set, const std::u16string& wide,
                                              std::size_t capacity) {
  std::string own(capacity, '\0'), theirs(capacity, '\0');
  own.resize(console::platform::wide_to_multibyte(set.code_page, wide.data(), wide.size(), own.data(), capacity));
  // The replacement is the single byte "?" for every target, even UTF-16 and UTF-32: a lone
  // surrogate yields one byte there, not a full unit.
  theirs.resize(reference.convert(utf16, set, reinterpret_cast<const char*>(wide.data()), wide.size() * 2, "?",
                                  theirs.data(), capacity));
  EXPECT_EQ(console::platform::wide_to_multibyte(set.code_page, wide.data(), wide.size(), nullptr, 0),
            reference.convert(utf16, set, reinterpret_cast<const char*>(wide.data()), wide.size() * 2, "?", nullptr, 0))
      << set.name << " counted";
  return {own, theirs};
}

// Lists the units as decimal numbers for failure messages: U+0061 followed by 0xD83D gives "97
// 55357 ".
std::string hex(std::u16string_view units) {
  std::string text;
  for (const char16_t unit : units) text += std::to_string(unit) + " ";
  return text;
}

// Texts of UTF-16 units: characters every set holds, characters some sets
// lack, pairs for characters beyond U+FFFF, and lone surrogates.
const std::u16string wide_texts[] = {
    u"1,5511210043331E25",
    u"caf\u00E9 \u20AC",
    u"\u00A0\u202F\u066B\u066C",
    u"\u0416\u0430 \u03A9 \u0141",
    u"\u4E2D.",
    u"a\U0001F600z",
    {u'\xD83D', u'x'},
    {u'\xDE00', u'y'},
    {u'z', u'\xD83D'},
    u"\uFFFD\uFFFE\uFFFF",
};

TEST(CodePageReference, EveryByteOfEachSingleByteSet) {
  Reference reference;
  for (const CharacterSet& set : single_byte_sets) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
      const std::string one(1, static_cast<char>(byte));
      all += one;
      const auto [own, theirs] = to_wide(reference, set, one, 2);
      ASSERT_EQ(own, theirs) << set.name << " byte " << byte;
    }
    // 256 units hold the whole result, one for each byte; 100 stops partway and 0 leaves no room
    // at all.
    for (const std::size_t capacity : {256u, 100u, 0u}) {
      const auto [own, theirs] = to_wide(reference, set, all, capacity);
      EXPECT_EQ(own, theirs) << set.name << " all bytes into " << capacity;
    }
  }
}

TEST(CodePageReference, EveryUtf16UnitIntoEachSet) {
  Reference reference;
  std::vector<CharacterSet> sets(std::begin(single_byte_sets), std::end(single_byte_sets));
  sets.insert(sets.end(), std::begin(unicode_sets), std::end(unicode_sets));
  for (const CharacterSet& set : sets) {
    // The counter is wider than a unit, because a 16-bit one would wrap to 0 after 0xFFFF and the
    // loop would not end.
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
      const std::u16string one(1, static_cast<char16_t>(unit));
      // Four bytes hold any single unit's result: three at most in UTF-8, four in UTF-32.
      const auto [own, theirs] = from_wide(reference, set, one, 4);
      ASSERT_EQ(own, theirs) << set.name << " unit " << unit;
    }
    // Room for 3 bytes or 1 ends inside wider characters: "a" takes two bytes of UTF-16 and the
    // pair after it needs four, so with room for 3 the result stops at two bytes.
    for (const std::u16string& text : wide_texts)
      for (const std::size_t capacity : {64u, 3u, 1u}) {
        const auto [own, theirs] = from_wide(reference, set, text, capacity);
        EXPECT_EQ(own, theirs) << set.name << " " << hex(text) << "into " << capacity;
      }
  }
}

// Broken UTF-8: overlong forms, surrogates, values above U+10FFFF, cut and
// lone sequences; then every sequence of one and two bytes.
TEST(CodePageReference, Utf8IntoUtf16) {
  Reference reference;
  const CharacterSet utf8 = unicode_sets[0];
  // The reference replaces broken input byte by byte: E2 82 followed by z becomes U+FFFD, U+FFFD,
  // z.
  const std::string texts[] = {
      "caf\xC3\xA9 \xE2\x82\xAC",
      "\xF0\x9F\x98\x80",
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\x9F\xBF",
      "\xEE\x80\x80",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xFF\xFE",
      "\xE2\x82",
      "\xE2\x82z",
      "\x80\xBF",
      "\xD9",
      "a\xF0\x9F\x98",
      "\xEF\xBF\xBD\xEF\xBF\xBF",
  };
  // 16 units are enough for the longest text, which has 9 bytes. One unit cannot hold a surrogate
  // pair, so U+1F600 then gives an empty result.
  for (const std::string& text : texts)
    for (const std::size_t capacity : {16u, 1u}) {
      const auto [own, theirs] = to_wide(reference, utf8, text, capacity);
      EXPECT_EQ(own, theirs) << text << " into " << capacity;
    }
  // A `second` of -1 stands for no second byte, which adds each byte alone to the pairs.
  for (int first = 0; first < 256; ++first)
    for (int second = -1; second < 256; ++second) {
      std::string text(1, static_cast<char>(first));
      if (second >= 0) text += static_cast<char>(second);
      const auto [own, theirs] = to_wide(reference, utf8, text, 4);
      ASSERT_EQ(own, theirs) << first << " " << second;
    }
}

// The other Unicode forms, read as bytes: whole, cut and broken.
TEST(CodePageReference, OtherUnicodeFormsIntoUtf16) {
  Reference reference;
  // The explicit lengths keep the zero bytes, at which a plain literal would end. Each text is
  // read in all four forms, so one that is whole in UTF-16LE is also tried as broken or different
  // input in the others.
  const std::string texts[] = {
      std::string("a\0b\0", 4),      std::string("\0a\0b", 4),           std::string("=\xD8\0\xDE", 4),
      std::string("\xD8=\xDE\0", 4), std::string("\0\xDE", 2),           std::string("a\0b", 3),
      std::string("a\0\0\0", 4),     std::string("\0\0\0a", 4),          std::string("\0\xD8\0\0", 4),
      std::string("\0\0\x11\0", 4),  std::string("\x00\xF6\x01\x00", 4), std::string("a\0\0", 3),
  };
  for (std::size_t set = 1; set < std::size(unicode_sets); ++set)
    for (const std::string& text : texts) {
      const auto [own, theirs] = to_wide(reference, unicode_sets[set], text, 8);
      EXPECT_EQ(own, theirs) << unicode_sets[set].name << " " << hex(own) << "/ " << hex(theirs);
    }
}

}  // namespace
