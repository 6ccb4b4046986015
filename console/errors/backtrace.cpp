#include "console/errors/backtrace.hpp"

#include "console/line_info/line_info.hpp"
#include "console/line_info/program_line_info.hpp"

namespace console {

namespace {

ShortText address_only_producer(std::uintptr_t address, CodeAddress) { return address_only_line(address); }

BacktraceLineProducer producer = address_only_producer;

}  // namespace

ShortText address_only_line(std::uintptr_t address) {
  ShortText line;
  line += "  $";
  append_hex(line, address);
  return line;
}

void append_location(ShortText& line, const Location& location) {
  if (!location.routine.empty()) {
    line += "  ";
    line += location.routine;
  }
  if (!location.has_file) return;
  if (!location.routine.empty()) line += ", ";
  if (location.line != 0) {
    line += " line ";
    line += decimal(location.line).view();
  }
  line += " of ";
  if (!location.directory.empty()) {
    line += location.directory;
    if (location.directory.back() != '/') line += '/';
  }
  line += location.file;
}

ShortText located_line(std::uintptr_t address, CodeAddress kind) {
  // While this line is built, a back-trace line asked for from inside the
  // lookup is the address-only form.
  const BacktraceLineProducer previous = producer;
  producer = address_only_producer;
  ShortText line = address_only_line(address);
  // The lookup places the code just before an address: one past the first
  // byte of a faulting instruction places that instruction.
  const std::uintptr_t after = kind == CodeAddress::faulting_instruction ? address + 1 : address;
  Location location;
  if (locate_code_address(after, location)) append_location(line, location);
  producer = previous;
  return line;
}

ShortText backtrace_line(std::uintptr_t address, CodeAddress kind) { return producer(address, kind); }

void replace_backtrace_line_producer(BacktraceLineProducer replacement) { producer = replacement; }

}  // namespace console
