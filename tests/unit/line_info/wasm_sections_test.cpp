// The WebAssembly module reader on hand-built modules, through the fake
// platform's executable file: custom sections among the others, sizes in
// LEB128 of several bytes, and modules that are damaged or no modules.
#include "console/line_info/wasm_sections.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_info/debug_image.hpp"
#include "console/platform/fake/fake_platform.hpp"
#include "console/platform/files.hpp"

namespace console::testing {
namespace {

// The length 8 is given because the bytes begin with a NUL, at which a view made from the bare
// literal would end. Four magic bytes come first, then version 1 as a little-endian 32-bit number.
constexpr std::string_view header{"\0asm\1\0\0\0", 8};

// An unsigned LEB128 of at least `width` bytes.
std::string leb(std::uint64_t value, std::size_t width = 1) {
  std::string bytes;
  // The body runs before the test, so the value 0 still gives one byte.
  do {
    const auto low = static_cast<char>(value & 0x7F);
    value >>= 7;
    // The high bit says that another byte follows, either because bits are left or to pad up to
    // `width`. The value 5 at width 3 becomes 0x85 0x80 0x00.
    bytes += static_cast<char>(low | (value != 0 || bytes.size() + 1 < width ? 0x80 : 0));
  } while (value != 0 || bytes.size() < width);
  return bytes;
}

// An id byte, the size of the contents, then the contents; `width` pads the size field only.
std::string section(std::uint8_t id, std::string_view contents, std::size_t width = 1) {
  std::string bytes(1, static_cast<char>(id));
  bytes += leb(contents.size(), width);
  bytes += contents;
  return bytes;
}

std::string custom(std::string_view name, std::string_view contents, std::size_t width = 1) {
  // The section's size covers the name and its length byte too: ".debug_line" with "lines" gives 1
  // + 11 + 5 = 17.
  return section(0, leb(name.size()) + std::string(name) + std::string(contents), width);
}

bool read_sections(const std::string& bytes, DebugImage& image) {
  platform::fake::reset();
  platform::fake::state().executable = bytes;
  const platform::Handle file = platform::open_file(platform::fake::executable_path);
  SectionPlaces places;
  // The places are read only when the search for them succeeded, so false can come from either
  // step.
  const bool read = find_wasm_debug_sections(file, places) && read_sections_at(file, places, image);
  platform::close_file(file);
  return read;
}

std::string_view text(std::span<const std::byte> section) {
  return {reinterpret_cast<const char*>(section.data()), section.size()};
}

TEST(WasmSections, CustomSectionsOfTheDebuggingNamesAreFound) {
  // Sizes of one, three and five bytes stand before the section wanted last, so a size decoded
  // wrongly would lose the way to it.
  const std::string module = std::string(header) + section(1, "types") + custom("name", "names") +
                             section(10, std::string(300, 'c'), 3) + custom(".debug_info", "info", 5) +
                             custom(".debug_line", "lines") + custom(".debug_line", "second");
  DebugImage image;
  ASSERT_TRUE(read_sections(module, image));
  EXPECT_EQ(text(image.sections.info), "info");
  EXPECT_EQ(text(image.sections.line), "lines");  // the first of a name counts
  EXPECT_TRUE(image.sections.abbrev.empty());
}

TEST(WasmSections, ALongNameIsNoDebuggingSection) {
  // The 51-byte name begins with a whole debugging name, so comparing only the prefix would
  // wrongly return "long".
  const std::string module =
      std::string(header) + custom(".debug_line" + std::string(40, 'x'), "long") + custom(".debug_line", "lines");
  DebugImage image;
  ASSERT_TRUE(read_sections(module, image));
  EXPECT_EQ(text(image.sections.line), "lines");
}

TEST(WasmSections, OtherFilesAndDamagedModulesAreNotRead) {
  const std::string good = std::string(header) + custom(".debug_line", "lines");
  std::string version_2 = good;
  // Byte 4 is the lowest byte of the version, right after the magic.
  version_2[4] = '\2';
  // The name claims 20 bytes, but only 11 are left in its section.
  std::string name_past_section = std::string(header) + section(0, leb(20) + ".debug_line");
  // Each size byte has its continuation bit set, so the number has no last byte before the file
  // ends.
  std::string endless_size = std::string(header) + "\1" + std::string(6, '\xFF');
  std::string contents_past_end = good;
  contents_past_end[9] = '\x7F';  // the section's size, far past the file's end
  const std::vector<std::string> files = {std::string("\x7F"
                                                      "ELF",
                                                      4) +
                                              std::string(60, '\0'),
                                          version_2,
                                          name_past_section,
                                          endless_size,
                                          contents_past_end,
                                          good.substr(0, 6)};
  for (const std::string& bytes : files) {
    DebugImage image;
    // The bytes are printed on failure, since the loop gives the files no names.
    EXPECT_FALSE(read_sections(bytes, image)) << ::testing::PrintToString(bytes);
    EXPECT_TRUE(image.sections.line.empty());
  }
}

}  // namespace
}  // namespace console::testing
