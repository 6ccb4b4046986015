// The debugging sections of an executable file, read into memory. The
// object-file readers (ELF, PE) find where each section lies; this reads them.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

#include "console/line_info/line_info.hpp"
#include "console/platform/platform.hpp"

namespace console {

struct DebugImage {
  std::unique_ptr<std::byte[]> bytes;
  DebugSections sections;
};

// Whether `size` bytes at `offset` lie inside the file: read before anything
// is allocated for them, so that a damaged size cannot ask for a huge block.
bool lies_in_file(platform::Handle file, std::uint64_t offset, std::uint64_t size);

// Where each debugging section lies in its file.
class DebugSectionPlaces {
 public:
  // Records a section whose name is one of the debugging sections' (the
  // first of a name counts).
  void add(std::string_view name, std::uint64_t offset, std::uint64_t size);
  // Reads every recorded section into `image`; false when a read fails.
  bool read(platform::Handle file, DebugImage& image) const;

 private:
  struct Place {
    bool found = false;
    std::uint64_t offset = 0, size = 0;
  };
  std::array<Place, std::size(debug_section_names)> places_{};
};

}  // namespace console
