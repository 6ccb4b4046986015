// Fuzz target of the line-information decoder. An input holds each debugging
// section in turn (a 32-bit little-endian length, then its bytes, in the order
// of debug_section_names), then up to eight 64-bit addresses to look up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "console/line_info/debug_sections.hpp"
#include "console/line_info/line_info.hpp"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;

  std::uint64_t number(std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes && size > 0; ++i, ++data, --size) value |= std::uint64_t{*data} << (8 * i);
    return value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  // Each section in a buffer of its own, so that a read past its end is caught.
  std::vector<std::byte> buffers[std::size(console::debug_section_names)];
  console::DebugSections sections;
  for (std::size_t i = 0; i < std::size(buffers); ++i) {
    const std::size_t length = std::min<std::size_t>(input.number(4), input.size);
    buffers[i].resize(length);
    if (length > 0) std::memcpy(buffers[i].data(), input.data, length);
    input.data += length;
    input.size -= length;
    sections.*console::debug_section_names[i].member = buffers[i];
  }
  std::uint64_t addresses[8] = {0x1001, 0x1100};
  int count = 2;
  while (input.size >= 8 && count < 8) addresses[count++] = input.number(8);
  for (int i = 0; i < count; ++i) {
    const console::Location location = console::look_up_location(sections, addresses[i]);
    // Touch every byte of the answer.
    volatile std::size_t sum = 0;
    for (char c : location.routine) sum = sum + static_cast<unsigned char>(c);
    for (char c : location.directory) sum = sum + static_cast<unsigned char>(c);
    for (char c : location.file) sum = sum + static_cast<unsigned char>(c);
  }
  return 0;
}
