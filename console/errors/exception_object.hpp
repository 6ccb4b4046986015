// An exception object: what a run-time error or a fault becomes once the
// exception conversion is installed.
#pragma once

#include <cstdint>
#include <string>

#include "console/io/text.hpp"

namespace console {

// Made when a run-time error is converted, never released.
struct ExceptionObject {
  ShortText class_name;
  std::string message;
  std::int32_t code = 0;  // the converted run-time error code, for "EInOutError" only
};

}  // namespace console
