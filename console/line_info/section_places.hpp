// Where each debugging section lies in an executable file: the one record
// that the object-file readers (ELF, PE, WebAssembly) fill.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "console/line_info/debug_sections.hpp"

namespace console {

class SectionPlaces {
 public:
  struct Place {
    bool found = false;
    std::uint64_t offset = 0, size = 0;
  };

  // Records a section whose name is one of the debugging sections' (the
  // first of a name counts).
  void add(std::string_view name, std::uint64_t offset, std::uint64_t size) {
    for (std::size_t i = 0; i < places_.size(); ++i)
      if (std::string_view(debug_section_names[i].name) == name && !places_[i].found) places_[i] = {true, offset, size};
  }

  // The place of section `index` of debug_section_names.
  const Place& operator[](std::size_t index) const { return places_[index]; }

 private:
  std::array<Place, std::size(debug_section_names)> places_{};
};

}  // namespace console
