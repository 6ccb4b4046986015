// Pattern formatting of real numbers under the format settings it is given.
#pragma once

#include <optional>
#include <string_view>

#include "console/text/text.hpp"

namespace console {

struct FormatSettings {
  char decimal_separator = '.';
  char thousand_separator = ',';  // NUL: no grouping
};

// A pattern split at ";" outside quoted runs: at most three sections; text
// after a third separator is never used.
struct PatternSections {
  std::string_view section[3];
  int count = 0;
};

// No sections when the pattern holds a fourth separator outside quotes.
std::optional<PatternSections> split_sections(std::string_view pattern);

// `value` rendered under `pattern`, tagged with the system ANSI code page; no
// text when the pattern is invalid.
std::optional<DynamicText> try_format(std::string_view pattern, double value, FormatSettings settings);

}  // namespace console
