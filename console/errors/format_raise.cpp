// The raising entry of the pattern formatter, apart from the pure formatter
// so that the formatter links without the exception machinery.
#include "console/errors/exceptions.hpp"
#include "console/numbers/float_format.hpp"

namespace console {

DynamicText format(std::string_view pattern, double value, FormatSettings settings) {
  std::optional<DynamicText> text = try_format(pattern, value, settings);
  if (!text) raise_exception(make_exception_object("EConvertError", "Invalid float format"));
  return std::move(*text);
}

}  // namespace console
