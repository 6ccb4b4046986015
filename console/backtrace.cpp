/*
 * Formats a code address as a report line through the producer installed last, which starts as the
 * address-only form; a replacement must be non-null.
 */
#include "console/backtrace.hpp"

namespace console {

namespace {
BacktraceLineProducer producer = address_only_line;
}

ShortText address_only_line(std::uintptr_t address) {
  ShortText line;
  line += "  $";
  append_hex(line, address);
  return line;
}

ShortText backtrace_line(std::uintptr_t address) { return producer(address); }

void replace_backtrace_line_producer(BacktraceLineProducer replacement) { producer = replacement; }

}  // namespace console
