// The parts of the sections a lookup needs.
#include "console/line_info/line_info.hpp"

#include <gtest/gtest.h>

#include "tests/unit/line_info/lookup_sections.hpp"

namespace console::testing {
namespace {

TEST(LineInformation, NeedsItsFourParts) {
  const Sections s = routine_sections();
  EXPECT_TRUE(has_line_information(s.view()));
  for (auto part : {&DebugSections::line, &DebugSections::info, &DebugSections::abbrev, &DebugSections::aranges}) {
    DebugSections without = s.view();
    without.*part = {};
    EXPECT_FALSE(has_line_information(without));
  }
}

}  // namespace
}  // namespace console::testing
