// Code pages and the conversions between them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform {

// Code-page numbers, as the console API numbers them.
std::uint16_t ansi_code_page();
std::uint16_t oem_code_page();
std::uint16_t console_input_code_page();
std::uint16_t console_output_code_page();

// Conversion through UTF-16, with the flags the code page allows. Both return
// the number of units (or bytes) written, at most `capacity`; with a null
// destination they return the number needed. 0 means the conversion yields
// nothing.
std::size_t multibyte_to_wide(std::uint16_t code_page, const char* bytes, std::size_t length, char16_t* wide,
                              std::size_t capacity);
std::size_t wide_to_multibyte(std::uint16_t code_page, const char16_t* wide, std::size_t length, char* bytes,
                              std::size_t capacity);

}  // namespace console::platform
