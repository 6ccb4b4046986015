/*
 * Turns an empty result of try_format into a raised exception; raise_exception does not return, so
 * only a present text is dereferenced.
 */
#include "console/errors/format_raise.hpp"

#include "console/errors/exceptions.hpp"

namespace console {

DynamicText format(std::string_view pattern, double value, FormatSettings settings) {
  std::optional<DynamicText> text = try_format(pattern, value, settings);
  if (!text) raise_exception(make_exception_object("EConvertError", "Invalid float format"));
  return std::move(*text);
}

}  // namespace console
