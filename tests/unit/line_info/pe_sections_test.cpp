// The PE reader on hand-built files, through the fake platform's executable
// file: section names short and long, sizes, and files that are no PE files.
#include "console/line_info/pe_sections.hpp"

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

struct Section {
  std::string name;  // "/" and an offset for a name in the string table
  std::uint32_t memory_size;
  std::string bytes;  // as stored in the file, padding included
};

void put(std::string& file, std::size_t at, std::uint64_t value, std::size_t size) {
  if (file.size() < at + size) file.resize(at + size, '\0');
  for (std::size_t i = 0; i < size; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
}

// A PE file: DOS header, file header with no optional header, section table,
// string table, then the sections' bytes.
std::string pe_file(const std::vector<Section>& sections, std::string_view string_table) {
  constexpr std::size_t pe_at = 64, table_at = pe_at + 24;
  std::string file = "MZ";
  put(file, 0x3C, pe_at, 4);
  file.resize(pe_at);
  file += std::string("PE\0\0", 4);
  put(file, pe_at + 4, 0x8664, 2);  // machine
  put(file, pe_at + 6, sections.size(), 2);
  const std::size_t strings_at = table_at + 40 * sections.size();
  put(file, pe_at + 12, strings_at, 4);  // symbol table, with no symbols
  put(file, strings_at, 4 + string_table.size(), 4);
  file += string_table;
  std::size_t data_at = strings_at + 4 + string_table.size();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::size_t header = table_at + 40 * i;
    file.replace(header, sections[i].name.size(), sections[i].name);
    put(file, header + 8, sections[i].memory_size, 4);
    put(file, header + 16, sections[i].bytes.size(), 4);
    put(file, header + 20, data_at, 4);
    file += sections[i].bytes;
    data_at += sections[i].bytes.size();
  }
  return file;
}

bool read_sections(const std::string& bytes, DebugImage& image) {
  platform::fake::reset();
  platform::fake::state().executable = bytes;
  const platform::Handle file = platform::open_file(platform::fake::executable_path);
  SectionPlaces places;
  const bool read = find_pe_debug_sections(file, places) && read_sections_at(file, places, image);
  platform::close_file(file);
  return read;
}

std::string_view text(std::span<const std::byte> section) {
  return {reinterpret_cast<const char*>(section.data()), section.size()};
}

// ".debug_line" at 4 and ".debug_info" at 16 of the string table, whose offsets
// count its own size field.
constexpr std::string_view long_names{".debug_line\0.debug_info\0", 24};

TEST(PeSections, LongNamesLiveInTheStringTable) {
  DebugImage image;
  ASSERT_TRUE(
      read_sections(pe_file({{".text", 4, "code"}, {"/4", 5, "lines"}, {"/16", 4, "info"}}, long_names), image));
  EXPECT_EQ(text(image.sections.line), "lines");
  EXPECT_EQ(text(image.sections.info), "info");
  EXPECT_TRUE(image.sections.abbrev.empty());
}

TEST(PeSections, TheMemorySizeCutsTheFileAlignmentPadding) {
  DebugImage image;
  ASSERT_TRUE(
      read_sections(pe_file({{"/4", 5, std::string("lines\0\0\0", 8)}, {"/16", 0, "info"}}, long_names), image));
  EXPECT_EQ(text(image.sections.line), "lines");
  EXPECT_EQ(text(image.sections.info), "info");  // no memory size: the file size stands
}

TEST(PeSections, ANameOutsideTheStringTableIsNoSection) {
  DebugImage image;
  ASSERT_TRUE(read_sections(pe_file({{"/99", 5, "lines"}, {"/1x", 4, "info"}, {"/16", 4, "info"}}, long_names), image));
  EXPECT_TRUE(image.sections.line.empty());
  EXPECT_EQ(text(image.sections.info), "info");
}

TEST(PeSections, OtherFilesAreNotRead) {
  std::string cut = pe_file({{"/4", 5, "lines"}}, long_names);
  cut.resize(100);  // the section table ends past the file
  std::string no_signature = pe_file({{"/4", 5, "lines"}}, long_names);
  no_signature[64] = 'X';
  for (const std::string& bytes : {std::string("\x7F"
                                               "ELF",
                                               4) +
                                       std::string(60, '\0'),
                                   std::string(64, '\0'), cut, no_signature}) {
    DebugImage image;
    EXPECT_FALSE(read_sections(bytes, image));
  }
}

}  // namespace
}  // namespace console::testing
