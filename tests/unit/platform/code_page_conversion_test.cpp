// Dynamic texts converted to the stream code page by the real platform
// (the run-time's own conversions on Linux, the OS's on Windows). The stream is the
// standard output stream, its transfer replaced by one that keeps the bytes.
// CTest runs the locale suites with LC_ALL naming their locale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/io/dynamic_text_write.hpp"
#include "console/io/input.hpp"
#include "console/io/text_stream.hpp"

namespace console {
namespace {

std::string transferred;

void keep_bytes(TextStream& stream) {
  transferred.append(reinterpret_cast<const char*>(stream.buffer), static_cast<std::size_t>(stream.position));
  stream.position = 0;
}

// The standard output stream, freshly opened, in `code_page`; without one the
// stream asks the platform.
TextStream& output_stream(std::optional<std::uint16_t> code_page) {
  open_standard_streams();
  pending_error_code = 0;
  transferred.clear();
  TextStream& stream = standard_output();
  stream.transfer = keep_bytes;
  stream.flush = keep_bytes;
  if (code_page) stream.code_page = *code_page;
  return stream;
}

std::string written(std::int32_t width, std::optional<std::uint16_t> stream_code_page, const DynamicText& text) {
  TextStream& stream = output_stream(stream_code_page);
  write_dynamic_text(width, stream, text);
  end_write(stream);
  EXPECT_EQ(pending_error_code, 0);
  return transferred;
}

bool running_under(const char* name) {
  const char* chosen = std::getenv("LC_ALL");
  return chosen != nullptr && std::string(chosen) == name;
}

struct Conversion {
  const char* name;
  DynamicText text;
  std::uint16_t stream_code_page;
  std::string expected;
};

TEST(CodePageConversion, BetweenCodePagesThatDiffer) {
  const Conversion cases[] = {
      {"UTF-8 to Windows-1252", {"caf\xC3\xA9 \xE2\x82\xAC", 65001}, 1252, "caf\xE9 \x80"},
      {"Windows-1252 to UTF-8", {"caf\xE9 \x80", 1252}, 65001, "caf\xC3\xA9 \xE2\x82\xAC"},
      {"Cyrillic DOS page to UTF-8", {"\x86\xA0", 866}, 65001, "\xD0\x96\xD0\xB0"},
      {"Windows-1252 to DOS Latin", {"caf\xE9", 1252}, 850, "caf\x82"},
      // One replacement per character that the target cannot hold, however
      // many bytes the character took.
      {"Cyrillic into Windows-1252", {"a\xD0\x96z", 65001}, 1252, "a?z"},
      {"Chinese into Windows-1252", {"\xE4\xB8\xAD.", 65001}, 1252, "?."},
      {"ASCII is unchanged", {"120 E+17", 65001}, 1252, "120 E+17"},
  };
  for (const Conversion& c : cases) EXPECT_EQ(written(0, c.stream_code_page, c.text), c.expected) << c.name;
}

// The field width counts the text's bytes before the conversion.
TEST(CodePageConversion, WidthCountsTheBytesBeforeConversion) {
  EXPECT_EQ(written(7, 1252, {"caf\xC3\xA9", 65001}), "  caf\xE9");
  EXPECT_EQ(written(7, 65001, {"caf\xE9", 1252}), "   caf\xC3\xA9");
}

#ifdef _WIN32
// Without a console the OS gives 0 for the console output code page, which
// stands for the system ANSI code page: 1252 under Wine's English locale.
TEST(CLocale, StreamWithoutAConsoleTakesTheAnsiCodePage) {
  if (!running_under("C")) GTEST_SKIP() << "needs LC_ALL=C under Wine";
  EXPECT_EQ(written(0, std::nullopt, {"caf\xC3\xA9", 65001}), "caf\xE9");
  EXPECT_EQ(written(0, std::nullopt, {"\xD0\x96", 65001}), "?");
}
#else
// On Linux every code page the run-time asks for is the locale's character set.
TEST(Utf8Locale, StreamTakesTheLocalesCharacterSet) {
  if (!running_under("C.UTF-8")) GTEST_SKIP() << "needs LC_ALL=C.UTF-8";
  EXPECT_EQ(written(0, std::nullopt, {"caf\xE9", 1252}), "caf\xC3\xA9");
  EXPECT_EQ(written(0, std::nullopt, {"caf\xC3\xA9", code_page_ansi}),
            "caf\xC3\xA9");  // already in the stream's code page
}

// The East Asian multi-byte code pages have no conversion of the run-time's
// own: a text to or from one converts to nothing.
TEST(CodePageConversion, NoneToOrFromAnEastAsianCodePage) {
  EXPECT_EQ(written(0, 936, {"120", 65001}), "");
  EXPECT_EQ(written(0, 65001, {"120", 51932}), "");
}

TEST(CLocale, AsciiStreamCannotHoldAnAccentedLetter) {
  if (!running_under("C")) GTEST_SKIP() << "needs LC_ALL=C";
  EXPECT_EQ(written(0, std::nullopt, {"caf\xE9!", 1252}), "caf?!");
  EXPECT_EQ(written(0, std::nullopt, {"caf\xC3\xA9!", 65001}), "caf?!");
}
#endif

}  // namespace
}  // namespace console
