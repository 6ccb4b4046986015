// The location part of a back-trace line, as a report writes it.
#pragma once

#include <string>

#include "console/errors/backtrace.hpp"
#include "console/line_info/line_info.hpp"

namespace console::testing {

inline std::string location_text(const Location& location) {
  ShortText text;
  append_location(text, location);
  return std::string(text.view());
}

}  // namespace console::testing
