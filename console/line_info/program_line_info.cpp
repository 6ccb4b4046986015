#include "console/line_info/program_line_info.hpp"

#include <new>

#include "console/line_info/debug_image.hpp"
#include "console/platform/files.hpp"
#include "console/platform/memory.hpp"

namespace console {

namespace {

enum class Status { unopened, readable, unreadable };

// A slot holds an answer while its generation is the current one: forgetting
// every answer touches none of them.
struct Remembered {
  std::uint32_t generation = 0;
  std::uint64_t address = 0;
  Location location;
};

// The sections read and their lookups, made in place when the file is opened
// and ended when it is closed: no object of the line information lasts to the
// end of the process, so none needs a destructor registered at start-up.
struct Opened {
  DebugImage image;
  LineInformation information{DebugSections{}};
};

Status status = Status::unopened;
platform::Handle file = platform::no_handle;
alignas(Opened) std::byte opened_storage[sizeof(Opened)];
Opened* opened = nullptr;
std::uint32_t generation = 1;
CONSOLE_SELDOM_TOUCHED Remembered remembered[remembered_lookups];

void open_line_info(const char* path) {
  status = Status::unreadable;
  file = platform::open_file(path);
  if (file == platform::no_handle) return;
  opened = new (opened_storage) Opened;
  if (!read_debug_image(file, opened->image) || !has_line_information(opened->image.sections)) return;
  opened->information = LineInformation(opened->image.sections);
  status = Status::readable;
}

}  // namespace

bool locate_code_address(std::uintptr_t address, Location& location) {
  platform::ExecutableImage where;
  if (!platform::executable_image(address, where)) return false;
  if (status == Status::unopened) open_line_info(where.path);
  if (status != Status::readable) return false;
  const std::uint64_t linked = address - where.displacement;
  Remembered& slot = remembered[linked % remembered_lookups];
  if (slot.generation != generation || slot.address != linked)
    slot = {generation, linked, opened->information.look_up(linked)};
  location = slot.location;
  return true;
}

void close_program_line_info() {
  if (status == Status::unopened) return;
  if (file != platform::no_handle) platform::close_file(file);
  file = platform::no_handle;
  if (opened != nullptr) opened->~Opened();
  opened = nullptr;
  status = Status::unopened;
  ++generation;
}

}  // namespace console
