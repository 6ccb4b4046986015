// Code pages where locales name their character sets: every code page the
// run-time asks for is the one of the user's character set.
#include "console/platform/code_pages.hpp"

#include "console/platform/character_sets/character_sets.hpp"
#include "console/platform/character_sets/user_character_set.hpp"

namespace console::platform {

namespace {

std::uint16_t locale_code_page() {
  static const std::uint16_t code_page = character_sets::code_page_named(character_sets::user_character_set());
  return code_page;
}

}  // namespace

std::uint16_t ansi_code_page() { return locale_code_page(); }
std::uint16_t oem_code_page() { return locale_code_page(); }
std::uint16_t console_input_code_page() { return locale_code_page(); }
std::uint16_t console_output_code_page() { return locale_code_page(); }

}  // namespace console::platform
