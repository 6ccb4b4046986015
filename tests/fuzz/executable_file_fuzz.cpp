// Fuzz target of the line information read from a whole executable file:
// an input is the file (ELF or PE), which the fake platform serves as the
// program's own; its debugging sections are found and read, then a few
// addresses are looked up: fixed ones, and some from the start of the
// address-range index, so that a file still sound reaches a routine and a
// line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/debug_image.hpp"
#include "console/line_info/line_info.hpp"
#include "console/platform/fake/fake_platform.hpp"
#include "console/platform/files.hpp"

namespace {

constexpr std::size_t max_addresses = 12;

// Addresses in the first ranges of the first set of the address-range index:
// each range's first byte after its start, its middle and its end.
std::size_t indexed_addresses(std::span<const std::byte> aranges, std::uint64_t* addresses, std::size_t count) {
  const std::size_t header = console::ByteCursor(aranges).u32() == 0xFFFFFFFF ? 24 : 12;
  // The ranges begin at a multiple of twice the address size.
  console::ByteCursor set = console::ByteCursor(aranges).at((header + 15) / 16 * 16);
  while (count + 3 <= max_addresses) {
    const std::uint64_t start = set.u64(), size = set.u64();
    if (!set.ok() || (start == 0 && size == 0)) break;
    addresses[count++] = start + 1;
    addresses[count++] = start + size / 2;
    addresses[count++] = start + size;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fake = console::platform::fake;
  fake::reset();
  fake::state().executable = std::string(reinterpret_cast<const char*>(data), size);
  {
    const console::platform::Handle file = console::platform::open_file(fake::executable_path);
    console::DebugImage image;
    const bool read = console::read_debug_image(file, image);
    console::platform::close_file(file);
    if (read && console::has_line_information(image.sections)) {
      std::uint64_t addresses[max_addresses] = {0x1001, 0x401001, 0x140001001};
      const std::size_t count = indexed_addresses(image.sections.aranges, addresses, 3);
      console::LineInformation information(image.sections);
      for (std::size_t i = 0; i < count; ++i) {
        const console::Location location = information.look_up(addresses[i]);
        // Touch every byte of the answer.
        volatile std::size_t sum = 0;
        for (char c : location.routine) sum = sum + static_cast<unsigned char>(c);
        for (char c : location.directory) sum = sum + static_cast<unsigned char>(c);
        for (char c : location.file) sum = sum + static_cast<unsigned char>(c);
      }
    }
  }
  // Every block of the line information is given back with it.
  if (fake::state().memory_blocks != 0) __builtin_trap();
  return 0;
}
