/*
 * Two fixed lists of code page numbers, kept without state or system calls: a page not listed gets
 * false, so 1252 gives false from both functions and 65001 gives true from both.
 */
#include "console/platform/win32/console_rules.hpp"

namespace console::platform::win32 {

bool counts_characters_in(std::uint16_t code_page) {
  switch (code_page) {
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65000:
    case 65001: return true;
    default: return false;
  }
}

bool takes_no_flags(std::uint16_t code_page) {
  return code_page == 42 || (code_page >= 50220 && code_page <= 50222) || code_page == 50225 || code_page == 50227 ||
         code_page == 50229 || (code_page >= 57002 && code_page <= 57011) || code_page == 65000 || code_page == 65001;
}

}  // namespace console::platform::win32
