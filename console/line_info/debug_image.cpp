#include "console/line_info/debug_image.hpp"

#include <algorithm>
#include <iterator>

#include "console/line_info/elf_sections.hpp"
#include "console/line_info/pe_sections.hpp"
#include "console/line_info/wasm_sections.hpp"
#include "console/platform/files.hpp"

namespace console {

namespace {

// Far more than any program's line information; a larger total is damage.
constexpr std::uint64_t max_total = std::uint64_t{1} << 30;
// Sections this close together are read in one request, the gap with them.
constexpr std::uint64_t max_gap = 4096;

constexpr std::size_t section_count = std::size(debug_section_names);

// Whether a section at `offset` belongs to the run that ends at `end`: it
// begins before that end or at most max_gap after it.
bool within_gap(std::uint64_t offset, std::uint64_t end) { return offset <= end || offset - end <= max_gap; }

// The found sections with bytes, in file order.
std::size_t sections_in_file_order(const SectionPlaces& places, std::size_t (&order)[section_count]) {
  // An insertion sort of section indexes. Sections at the same offset keep their order in the name
  // table.
  std::size_t count = 0;
  for (std::size_t i = 0; i < section_count; ++i) {
    if (!places[i].found || places[i].size == 0) continue;
    std::size_t at = count++;
    for (; at > 0 && places[order[at - 1]].offset > places[i].offset; --at) order[at] = order[at - 1];
    order[at] = i;
  }
  return count;
}

}  // namespace

bool read_sections_at(platform::Handle file, const SectionPlaces& places, DebugImage& image) {
  image = {};
  std::size_t order[section_count];
  const std::size_t count = sections_in_file_order(places, order);
  // A section that would end past the last offset a file can have is damage:
  // refused before any end is computed, so no sum below wraps.
  for (std::size_t i = 0; i < count; ++i)
    if (!fits_in_file_offsets(places[order[i]].offset, places[order[i]].size)) return false;
  // Runs of sections close together, each read as one block: first the
  // size of all of them, then the reads. A run holds at least its first
  // section, so every pass moves on.
  auto for_each_run = [&](auto visit) {
    for (std::size_t first = 0; first < count;) {
      const std::uint64_t begin = places[order[first]].offset;
      std::uint64_t end = begin;
      std::size_t last = first;
      for (; last < count && within_gap(places[order[last]].offset, end); ++last) {
        const SectionPlaces::Place& place = places[order[last]];
        end = std::max(end, place.offset + place.size);
      }
      if (!visit(first, last, begin, end)) return false;
      first = last;
    }
    return true;
  };
  std::uint64_t total = 0, file_end = 0;
  const bool measured = for_each_run([&](std::size_t, std::size_t, std::uint64_t begin, std::uint64_t end) {
    if (end - begin > max_total - total) return false;
    total += end - begin;
    file_end = std::max(file_end, end);
    return true;
  });
  // From here every size is at most max_total, which a size_t holds on a
  // 32-bit system too: none is cut to its low bits.
  MappedBlock bytes;
  if (!measured || (total > unchecked_size && !lies_in_file(file, 0, file_end)) ||
      !bytes.allocate(static_cast<std::size_t>(total)))
    return false;
  DebugSections sections;
  std::byte* next = bytes.data();
  const bool read = for_each_run([&](std::size_t first, std::size_t last, std::uint64_t begin, std::uint64_t end) {
    if (!platform::read_file(file, begin, next, static_cast<std::size_t>(end - begin))) return false;
    for (std::size_t i = first; i < last; ++i) {
      const SectionPlaces::Place& place = places[order[i]];
      const auto size = static_cast<std::size_t>(place.size);
      sections.*debug_section_names[order[i]].member = {next + (place.offset - begin), size};
    }
    next += end - begin;
    return true;
  });
  if (!read) return false;
  image.bytes = std::move(bytes);
  image.sections = sections;
  return true;
}

bool read_debug_image(platform::Handle file, DebugImage& image) {
  SectionPlaces places;
  if (!find_elf_debug_sections(file, places)) {
    places = {};
    if (!find_pe_debug_sections(file, places)) {
      places = {};
      if (!find_wasm_debug_sections(file, places)) return false;
    }
  }
  return read_sections_at(file, places, image);
}

}  // namespace console
