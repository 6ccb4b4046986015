// The Windows console and conversion rules by code page.
#include "console/platform/win32/console_rules.hpp"

#include <gtest/gtest.h>

namespace {

using console::platform::win32::counts_characters_in;
using console::platform::win32::takes_no_flags;

// The neighbours 1199, 1202 and 65002 show that the rule matches exact numbers and not a wider
// range.
TEST(Win32ConsoleRules, WriteCountsInCharactersOnUnicodeCodePagesOnly) {
  for (const std::uint16_t code_page : {1200, 1201, 12000, 12001, 65000, 65001})
    EXPECT_TRUE(counts_characters_in(code_page)) << code_page;
  for (const std::uint16_t code_page : {0, 437, 850, 1252, 1199, 1202, 65002})
    EXPECT_FALSE(counts_characters_in(code_page)) << code_page;
}

// 57002 and 57011 are the ends of a range, with 57001 and 57012 just outside it; the gaps between
// the 502xx pages are checked one by one. UTF-16 (1200) is not among the refused pages, although
// writes to it count characters.
TEST(Win32ConsoleRules, ConversionFlagsRefusedOnStatefulAndUnicodeCodePages) {
  for (const std::uint16_t code_page : {42, 50220, 50221, 50222, 50225, 50227, 50229, 57002, 57011, 65000, 65001})
    EXPECT_TRUE(takes_no_flags(code_page)) << code_page;
  for (const std::uint16_t code_page : {437, 850, 1252, 50219, 50223, 50224, 50226, 50228, 57001, 57012, 1200})
    EXPECT_FALSE(takes_no_flags(code_page)) << code_page;
}

}  // namespace
