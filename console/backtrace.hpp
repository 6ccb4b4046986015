// Back-trace lines: one report line for one code address, made by the
// current producer. The address-only form is in place from start-up.
#pragma once

#include <cstdint>

#include "console/text.hpp"

namespace console {

using BacktraceLineProducer = ShortText (*)(std::uintptr_t address);

// "  $" and the address as 16 upper-case hexadecimal digits.
ShortText address_only_line(std::uintptr_t address);

ShortText backtrace_line(std::uintptr_t address);
void replace_backtrace_line_producer(BacktraceLineProducer producer);

}  // namespace console
