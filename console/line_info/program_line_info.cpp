#include "console/line_info/program_line_info.hpp"

#include <algorithm>

#include "console/line_info/debug_image.hpp"
#include "console/line_info/elf_sections.hpp"
#include "console/line_info/pe_sections.hpp"
#include "console/platform/platform.hpp"

namespace console {

namespace {

enum class Status { unopened, readable, unreadable };

struct Remembered {
  bool used = false;
  std::uint64_t address = 0;
  Location location;
};

Status status = Status::unopened;
platform::Handle file = platform::no_handle;
DebugImage image;
Remembered remembered[remembered_lookups];

void open_line_info(const char* path) {
  status = Status::unreadable;
  file = platform::open_file(path);
  if (file == platform::no_handle) return;
  const bool read = read_elf_debug_sections(file, image) || read_pe_debug_sections(file, image);
  if (read && has_line_information(image.sections)) status = Status::readable;
}

}  // namespace

bool locate_code_address(std::uintptr_t address, Location& location) {
  platform::ExecutableImage where;
  if (!platform::executable_image(address, where)) return false;
  if (status == Status::unopened) open_line_info(where.path);
  if (status != Status::readable) return false;
  const std::uint64_t linked = address - where.displacement;
  Remembered& slot = remembered[linked % remembered_lookups];
  if (!slot.used || slot.address != linked) slot = {true, linked, look_up_location(image.sections, linked)};
  location = slot.location;
  return true;
}

void close_program_line_info() {
  // Nothing was opened or remembered: clearing the slots would only touch
  // every page of them, at the end of every run.
  if (status == Status::unopened) return;
  if (file != platform::no_handle) platform::close_file(file);
  file = platform::no_handle;
  image = {};
  status = Status::unopened;
  std::fill(std::begin(remembered), std::end(remembered), Remembered{});
}

}  // namespace console
