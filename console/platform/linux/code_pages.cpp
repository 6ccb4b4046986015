// Code pages on Linux: every code page the run-time asks for is the one of
// the locale's character set (the conversions: character_sets/).
#include "console/platform/code_pages.hpp"

#include "console/platform/character_sets/character_sets.hpp"
#include "console/platform/linux/locale.hpp"

namespace console::platform {

namespace {

// The code page of the user's character set.
std::uint16_t locale_code_page() {
  static const std::uint16_t code_page = character_sets::code_page_named(linux_os::locale_character_set());
  return code_page;
}

}  // namespace

std::uint16_t ansi_code_page() { return locale_code_page(); }
std::uint16_t oem_code_page() { return locale_code_page(); }
std::uint16_t console_input_code_page() { return locale_code_page(); }
std::uint16_t console_output_code_page() { return locale_code_page(); }

}  // namespace console::platform
