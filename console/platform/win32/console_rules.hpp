// What the Windows console and conversion functions do by code page.
#pragma once

#include <cstdint>

namespace console::platform::win32 {

// Console output code pages on which a write's count is in characters, not
// bytes.
bool counts_characters_in(std::uint16_t code_page);

// Code pages on which the conversion functions accept no flags.
bool takes_no_flags(std::uint16_t code_page);

}  // namespace console::platform::win32
