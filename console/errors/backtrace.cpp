#include "console/errors/backtrace.hpp"

#include "console/errors/runtime.hpp"
#include "console/line_info/line_info.hpp"
#include "console/line_info/program_line_info.hpp"

namespace console {

namespace {

ShortText address_only_producer(std::uintptr_t address, CodeAddress) { return address_only_line(address); }

BacktraceLineProducer producer = address_only_producer;
bool close_down_registered = false;

void append_decimal(ShortText& text, std::uint64_t value) {
  char digits[20];
  int count = 0;
  do digits[count++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (count > 0) text += digits[--count];
}

void close_down() {
  close_program_line_info();
  close_down_registered = false;
}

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
    append_decimal(line, location.line);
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

void install_located_backtrace_lines() {
  replace_backtrace_line_producer(located_line);
  if (!close_down_registered) at_close_down(close_down);
  close_down_registered = true;
}

}  // namespace console
