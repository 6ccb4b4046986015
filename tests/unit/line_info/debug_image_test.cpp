// The section reading through the fake platform's executable file: places
// read in runs, overlapping or far apart, and places that a damaged file
// states at the last offsets a file can have or with sizes beyond the total
// the reader takes.
#include "console/line_info/debug_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/fake/fake_platform.hpp"
#include "console/platform/files.hpp"

namespace console::testing {
namespace {

struct Place {
  std::string_view name;
  std::uint64_t offset, size;
};

bool read_places(const std::string& bytes, const std::vector<Place>& list, DebugImage& image) {
  platform::fake::reset();
  platform::fake::state().executable = bytes;
  const platform::Handle file = platform::open_file(platform::fake::executable_path);
  SectionPlaces places;
  for (const Place& place : list) places.add(place.name, place.offset, place.size);
  const bool read = read_sections_at(file, places, image);
  platform::close_file(file);
  return read;
}

std::string_view text(std::span<const std::byte> section) {
  return {reinterpret_cast<const char*>(section.data()), section.size()};
}

TEST(SectionReading, OverlappingAndDistantSectionsAreReadWhole) {
  std::string file(3 * 4096, '.');
  file.replace(10, 10, "info-lines");
  file.replace(2 * 4096, 7, "aranges");
  DebugImage image;
  ASSERT_TRUE(
      read_places(file, {{".debug_info", 10, 10}, {".debug_line", 15, 5}, {".debug_aranges", 2 * 4096, 7}}, image));
  EXPECT_EQ(text(image.sections.info), "info-lines");
  EXPECT_EQ(text(image.sections.line), "lines");
  EXPECT_EQ(text(image.sections.aranges), "aranges");
}

// Each set names a place whose end, or whose end and the gap after it, would
// pass the last offset a file can have: it is refused, and the reading ends.
TEST(SectionReading, PlacesAtTheLastOffsetsAreRefused) {
  constexpr std::uint64_t last = ~std::uint64_t{0};
  const std::vector<std::vector<Place>> sets = {
      {{".debug_line", last, 1}},
      {{".debug_line", last - 4095, 1}},
      {{".debug_line", last - 4096, 4096}},
      {{".debug_line", 16, last}},
      {{".debug_info", 0, 8}, {".debug_aranges", last, 1}},
      {{".debug_info", 0, 8}, {".debug_line", last - 10, 20}},
  };
  for (const std::vector<Place>& set : sets) {
    DebugImage image;
    EXPECT_FALSE(read_places(std::string(64, '.'), set, image)) << set.back().offset << " " << set.back().size;
    EXPECT_TRUE(image.sections.line.empty());
  }
}

// Sizes beyond what the reader takes in all, some of them beyond 32 bits: a
// 32-bit system would cut them to their low bits (8, 0) and read a part.
TEST(SectionReading, SectionsBeyondTheTotalBoundAreRefusedWhole) {
  constexpr std::uint64_t beyond_32_bits = std::uint64_t{1} << 32;
  const std::vector<std::vector<Place>> sets = {
      {{".debug_line", 0, beyond_32_bits + 8}},
      {{".debug_line", 8, beyond_32_bits}},
      {{".debug_line", 0, (std::uint64_t{1} << 30) + 1}},
      {{".debug_info", 0, 8}, {".debug_line", 16, beyond_32_bits + 8}},
  };
  for (const std::vector<Place>& set : sets) {
    DebugImage image;
    EXPECT_FALSE(read_places(std::string(64, '.'), set, image)) << set.back().offset << " " << set.back().size;
    EXPECT_TRUE(image.sections.line.empty());
  }
}

}  // namespace
}  // namespace console::testing
