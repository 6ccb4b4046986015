// The decoder against addr2line, on the fixture programs built with DWARF 2,
// 4 and 5 (4 and 5 also in 64-bit DWARF) at -O0 and -O2; and their sections
// and files damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "console/errors/backtrace.hpp"
#include "console/line_info/line_info.hpp"
#include "tests/unit/line_fixtures.hpp"

namespace console::testing {
namespace {

// The file part of a back-trace line, as the report writes it.
std::string file_part(Location location) {
  location.routine = {};
  ShortText text;
  append_location(text, location);
  return std::string(text.view());
}

TEST(LineInfoFixtures, AgreeWithAddr2lineForReturnAddressesAndFaultingInstructions) {
  platform::fake::reset();
  const auto names = line_fixture_names();
  ASSERT_EQ(names.size(), 10u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    DebugImage image;
    ASSERT_TRUE(read_debug_sections(file_bytes(fixture_program(name)), image));
    ASSERT_TRUE(has_line_information(image.sections));
    const auto rows = expectations(name);
    ASSERT_FALSE(rows.empty());
    int routines_compared = 0, mismatches = 0;
    bool saw_include_directory = false;
    LineInformation information(image.sections);
    for (const Expected& row : rows) {
      // A faulting instruction is placed as the code just before the next byte.
      const Location location = information.look_up(row.address + (row.fault ? 1 : 0));
      const std::string line_part = row.line != 0 ? " line " + std::to_string(row.line) : "";
      const std::string expected_file = row.file.empty() ? "" : line_part + " of " + row.file;
      const std::string got_file = file_part(location);
      bool same = !row.line_compared ? got_file.find(" of ") != std::string::npos
                  : row.file == "*"  ? got_file.starts_with(line_part + " of ")
                                     : got_file == expected_file;
      if (row.routine != "*") {
        ++routines_compared;
        same = same && location.routine == row.routine;
      }
      saw_include_directory = saw_include_directory || !location.directory.empty();
      if (!same && ++mismatches <= 5)
        ADD_FAILURE() << (row.fault ? "fault " : "return ") << std::hex << row.address << ": got \"" << location.routine
                      << "\"" << file_part(location) << ", expected \"" << row.routine << "\"" << expected_file;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(routines_compared, static_cast<int>(rows.size()) / 2);
    EXPECT_TRUE(saw_include_directory);  // the header in detail/
  }
}

}  // namespace
}  // namespace console::testing

namespace console::testing {
namespace {

// Whether `text` lies inside one of the sections: where every text of a
// location must point, whatever the data (the unknown file aside).
bool lies_in_sections(std::string_view text, const DebugSections& sections) {
  for (const DebugSectionName& section : debug_section_names) {
    const std::span<const std::byte> bytes = sections.*section.member;
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    if (!text.empty() && text.data() >= begin && text.data() + text.size() <= begin + bytes.size()) return true;
  }
  return text.empty();
}

// What any data may give: texts from the sections, and no line or file
// without a line-table row.
void expect_sound(const Location& location, const DebugSections& sections) {
  EXPECT_TRUE(lies_in_sections(location.routine, sections));
  EXPECT_TRUE(lies_in_sections(location.directory, sections));
  EXPECT_TRUE(location.file == unknown_file || lies_in_sections(location.file, sections));
  if (!location.has_file) {
    EXPECT_EQ(location.line, 0u);
    EXPECT_TRUE(location.file.empty() && location.directory.empty());
  }
}

// What cut data may give: each part as the whole data gives it, or nothing
// known of it (an unknown file for a row whose file table is lost).
void expect_part_of(const Location& location, const Location& whole) {
  EXPECT_TRUE(location.routine.empty() || location.routine == whole.routine) << location.routine;
  if (!location.has_file) return;
  EXPECT_TRUE(whole.has_file);
  EXPECT_EQ(location.line, whole.line);
  EXPECT_TRUE((location.file == whole.file && location.directory == whole.directory) ||
              (location.file == unknown_file && location.directory.empty()))
      << location.directory << " " << location.file;
}

// Every section of real line information cut short at many lengths and with
// bytes overwritten at many offsets: each lookup ends, inside the bytes (the
// sanitizer build checks that); a cut section gives what the rest still
// holds or nothing, and a line table cut inside its first header knows no
// line; overwritten bytes give a sound location.
TEST(LineInfoFixtures, DamagedSectionsGiveWhatTheyStillHoldOrNothing) {
  platform::fake::reset();
  for (const std::string name : {"line_fixture_dwarf2_O2", "line_fixture_dwarf5_O2", "line_fixture_dwarf5_64_O2"}) {
    SCOPED_TRACE(name);
    DebugImage image;
    ASSERT_TRUE(read_debug_sections(file_bytes(fixture_program(name)), image));
    std::vector<std::uint64_t> addresses = {0, 0x1001};
    for (const Expected& row : expectations(name))
      if (addresses.size() < 6) addresses.push_back(row.address);
    std::vector<Location> whole;
    for (std::uint64_t address : addresses) whole.push_back(look_up_location(image.sections, address));
    for (const DebugSectionName& section : debug_section_names) {
      const std::span<const std::byte> original = image.sections.*section.member;
      if (original.empty()) continue;
      SCOPED_TRACE(std::string(section.name));
      auto look_up_with = [&](const std::vector<std::byte>& bytes) {
        DebugSections damaged = image.sections;
        damaged.*section.member = bytes;
        std::vector<Location> found;
        for (std::uint64_t address : addresses) {
          found.push_back(look_up_location(damaged, address));
          expect_sound(found.back(), damaged);
        }
        return found;
      };
      const std::size_t size = original.size();
      for (std::size_t length = 0; length < size; length += length < 48 ? 1 : size / 24 + 1) {
        SCOPED_TRACE(length);
        const std::vector<std::byte> cut(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
        const std::vector<Location> found = look_up_with(cut);
        for (std::size_t i = 0; i < found.size(); ++i) {
          expect_part_of(found[i], whole[i]);
          if (section.member == &DebugSections::line && length < 30) {
            EXPECT_FALSE(found[i].has_file);
          }
        }
      }
      for (std::size_t offset = 0; offset < size; offset += size / 64 + 1) {
        for (std::byte value : {std::byte{0x00}, std::byte{0x7F}, std::byte{0xFF}}) {
          std::vector<std::byte> changed(original.begin(), original.end());
          changed[offset] = value;
          look_up_with(changed);
        }
      }
    }
  }
}

}  // namespace
}  // namespace console::testing

namespace console::testing {
namespace {

// A fixture's ELF file cut short, and with bytes of its file header and of
// its section headers overwritten: each is refused or read within bounds.
TEST(LineInfoFixtures, DamagedElfFilesAreRefusedOrReadWithinBounds) {
  platform::fake::reset();
  const std::string original = file_bytes(fixture_program("line_fixture_dwarf4_O2"));
  ASSERT_GT(original.size(), 64u);
  if (original.compare(0, 4,
                       "\x7F"
                       "ELF") != 0)
    GTEST_SKIP() << "the fixtures are no ELF files";
  std::uint64_t table = 0;
  std::memcpy(&table, original.data() + 0x28, 8);
  ASSERT_LT(table, original.size());
  auto read = [](const std::string& bytes) {
    DebugImage image;
    const bool ok = read_debug_sections(bytes, image);
    if (ok) expect_sound(look_up_location(image.sections, 0x1001), image.sections);
    return ok;
  };
  for (std::size_t length :
       {std::size_t{0}, std::size_t{4}, std::size_t{63}, std::size_t{64}, static_cast<std::size_t>(table),
        static_cast<std::size_t>(table) + 100, original.size() - 1})
    EXPECT_FALSE(read(original.substr(0, length))) << length;
  std::vector<std::size_t> offsets;
  for (std::size_t offset = 0; offset < 64; ++offset) offsets.push_back(offset);
  for (std::size_t offset = table; offset < original.size(); offset += 5) offsets.push_back(offset);
  for (std::size_t offset : offsets) {
    for (char value : {'\x00', '\x80', '\xFF'}) {
      std::string changed = original;
      changed[offset] = value;
      read(changed);
    }
  }
}

// A fixture's PE file cut short, and with bytes of its headers, its section
// table and its string table overwritten: each is refused or read within
// bounds.
TEST(LineInfoFixtures, DamagedPeFilesAreRefusedOrReadWithinBounds) {
  platform::fake::reset();
  const std::string original = file_bytes(fixture_program("line_fixture_dwarf4_O2"));
  ASSERT_GT(original.size(), 64u);
  if (original.compare(0, 2, "MZ") != 0) GTEST_SKIP() << "the fixtures are no PE files";
  std::uint32_t header = 0, symbols = 0, symbol_count = 0;
  std::uint16_t section_count = 0, optional_size = 0;
  std::memcpy(&header, original.data() + 0x3C, 4);
  ASSERT_LT(header + 24u, original.size());
  std::memcpy(&section_count, original.data() + header + 6, 2);
  std::memcpy(&symbols, original.data() + header + 12, 4);
  std::memcpy(&symbol_count, original.data() + header + 16, 4);
  std::memcpy(&optional_size, original.data() + header + 20, 2);
  const std::size_t table = header + 24 + optional_size, table_end = table + 40 * section_count;
  const std::size_t strings = symbols + 18 * std::size_t{symbol_count};
  ASSERT_LT(strings, original.size());
  auto read = [](const std::string& bytes) {
    DebugImage image;
    const bool ok = read_debug_sections(bytes, image);
    if (ok) expect_sound(look_up_location(image.sections, 0x140001001), image.sections);
    return ok;
  };
  for (std::size_t length : {std::size_t{0}, std::size_t{2}, std::size_t{63}, std::size_t{64}, header + std::size_t{4},
                             table, table + 40, strings, original.size() - 1})
    EXPECT_FALSE(read(original.substr(0, length))) << length;
  std::vector<std::size_t> offsets;
  for (std::size_t offset = 0; offset < 64; ++offset) offsets.push_back(offset);
  for (std::size_t offset = header; offset < table_end; ++offset) offsets.push_back(offset);
  for (std::size_t offset = strings; offset < std::min(original.size(), strings + 4096); offset += 5)
    offsets.push_back(offset);
  for (std::size_t offset : offsets) {
    for (char value : {'\x00', '\x80', '\xFF'}) {
      std::string changed = original;
      changed[offset] = value;
      read(changed);
    }
  }
}

}  // namespace
}  // namespace console::testing
