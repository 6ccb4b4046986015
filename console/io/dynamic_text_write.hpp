// The write item of a dynamic text, converted from its code page to the
// stream's: apart from the other items, as only a program that builds texts
// at run time writes one, and its conversion takes memory.
#pragma once

#include <cstdint>

#include "console/io/text_stream.hpp"

namespace console {

void write_dynamic_text(std::int32_t width, TextStream& stream, const DynamicText& text);

}  // namespace console
