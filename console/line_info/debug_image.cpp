#include "console/line_info/debug_image.hpp"

#include <new>

namespace console {

namespace {
// Far more than any program's line information; a larger total is damage.
constexpr std::uint64_t max_total = std::uint64_t{1} << 30;
}  // namespace

bool lies_in_file(platform::Handle file, std::uint64_t offset, std::uint64_t size) {
  std::byte last;
  return size == 0 || (offset + size > offset && platform::read_file(file, offset + size - 1, &last, 1));
}

void DebugSectionPlaces::add(std::string_view name, std::uint64_t offset, std::uint64_t size) {
  for (std::size_t i = 0; i < places_.size(); ++i)
    if (debug_section_names[i].name == name && !places_[i].found) places_[i] = {true, offset, size};
}

bool DebugSectionPlaces::read(platform::Handle file, DebugImage& image) const {
  std::uint64_t total = 0;
  for (const Place& place : places_) {
    if (!place.found) continue;
    if (place.size > max_total - total || !lies_in_file(file, place.offset, place.size)) return false;
    total += place.size;
  }
  image = {};
  image.bytes.reset(new (std::nothrow) std::byte[total == 0 ? 1 : total]);
  if (image.bytes == nullptr) return false;
  std::byte* next = image.bytes.get();
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const Place& place = places_[i];
    if (!place.found || place.size == 0) continue;
    if (!platform::read_file(file, place.offset, next, place.size)) return false;
    image.sections.*debug_section_names[i].member = {next, place.size};
    next += place.size;
  }
  return true;
}

}  // namespace console
