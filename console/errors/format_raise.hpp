// The raising entry of the pattern formatter, apart from the pure formatter
// so that the formatter links without the exception machinery.
#pragma once

#include <string_view>

#include "console/numbers/float_format.hpp"

namespace console {

// As try_format; an invalid pattern raises the run-time exception
// EConvertError "Invalid float format".
DynamicText format(std::string_view pattern, double value, FormatSettings settings);

}  // namespace console
