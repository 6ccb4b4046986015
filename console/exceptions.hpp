// Run-time errors as exceptions: exception objects and their raising.
#pragma once

#include <cstdint>
#include <string>

#include "console/text.hpp"

namespace console {

// An exception object: made when a run-time error is converted, never released.
struct ExceptionObject {
  ShortText class_name;
  std::string message;
  std::int32_t code = 0;  // the converted run-time error code, for "EInOutError" only
};

// Raises `object` as a run-time exception attributed to the caller's return
// point; the start-up wrapper reports it.
[[noreturn]] void raise_exception(ExceptionObject* object);

}  // namespace console
