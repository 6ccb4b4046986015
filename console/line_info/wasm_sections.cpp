// A module is its header ("\0asm" and version 1), then sections: an id byte,
// the size of the contents as an unsigned LEB128 and the contents. A custom
// section (id 0) begins its contents with its name, a length and the bytes.
#include "console/line_info/wasm_sections.hpp"

#include <string_view>

#include "console/platform/files.hpp"

namespace console {

namespace {

constexpr std::byte module_header[] = {std::byte{0x00}, std::byte{'a'},  std::byte{'s'},  std::byte{'m'},
                                       std::byte{0x01}, std::byte{0x00}, std::byte{0x00}, std::byte{0x00}};
constexpr std::uint8_t custom_section = 0;
constexpr std::size_t max_leb_bytes = 5;      // of a 32-bit value
constexpr std::size_t longest_name = 32;      // longer names are no debugging section's
constexpr std::uint64_t max_sections = 4096;  // beyond this the module is damaged

// Reads the file one field at a time from `at`, which it moves past them.
struct Reader {
  platform::Handle file;
  std::uint64_t at;
  bool ok = true;

  std::uint8_t byte() {
    std::byte value{};
    ok = ok && platform::read_file(file, at, &value, 1);
    at += ok ? 1 : 0;
    return std::to_integer<std::uint8_t>(value);
  }
  std::uint64_t uleb() {
    std::uint64_t value = 0;
    for (std::size_t i = 0; ok && i < max_leb_bytes; ++i) {
      const std::uint8_t next = byte();
      value |= std::uint64_t{next & 0x7Fu} << (7 * i);
      if ((next & 0x80) == 0) return value;
    }
    ok = false;
    return 0;
  }
};

}  // namespace

bool find_wasm_debug_sections(platform::Handle file, SectionPlaces& places) {
  std::byte header[sizeof module_header];
  if (!platform::read_file(file, 0, header, sizeof header)) return false;
  if (std::string_view(reinterpret_cast<const char*>(header), sizeof header) !=
      std::string_view(reinterpret_cast<const char*>(module_header), sizeof module_header))
    return false;
  Reader reader{file, sizeof header};
  for (std::uint64_t count = 0; count < max_sections; ++count) {
    std::byte id{};
    // The end of the file, where a section would begin, ends the module.
    if (!platform::read_file(file, reader.at, &id, 1)) return true;
    ++reader.at;
    const std::uint64_t size = reader.uleb();
    if (!reader.ok) return false;
    const std::uint64_t end = reader.at + size;
    if (std::to_integer<std::uint8_t>(id) == custom_section) {
      const std::uint64_t name_size = reader.uleb();
      const std::uint64_t contents = reader.at + name_size;
      if (!reader.ok || contents > end) return false;
      if (name_size <= longest_name) {
        char name[longest_name];
        const auto length = static_cast<std::size_t>(name_size);
        if (!platform::read_file(file, reader.at, reinterpret_cast<std::byte*>(name), length)) return false;
        places.add({name, length}, contents, end - contents);
      }
    }
    reader.at = end;
  }
  return false;
}

}  // namespace console
