// Back-trace lines: one report line for one code address, made by the
// current producer. The address-only form is in place until start-up installs
// the one that adds the location from the program's line information.
#pragma once

#include <cstdint>

#include "console/text/text.hpp"

namespace console {

struct Location;

// What a code address points at. A return address is placed by the call just
// before it; a faulting instruction by itself.
enum class CodeAddress { return_address, faulting_instruction };

using BacktraceLineProducer = ShortText (*)(std::uintptr_t address, CodeAddress kind);

// "  $" and the address as 16 upper-case hexadecimal digits.
ShortText address_only_line(std::uintptr_t address);

// The address-only form followed by what the program's line information
// knows: "  " and the routine; ", " after a routine, " line " and the number
// unless it is 0, " of " and the file. At most 255 bytes.
ShortText located_line(std::uintptr_t address, CodeAddress kind);
// Appends the location part of a back-trace line.
void append_location(ShortText& line, const Location& location);

ShortText backtrace_line(std::uintptr_t address, CodeAddress kind = CodeAddress::return_address);
void replace_backtrace_line_producer(BacktraceLineProducer producer);

}  // namespace console
