// An exception object: what a run-time error or a fault becomes once the
// exception conversion is installed.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text/text.hpp"

namespace console {

// A message of at most 255 bytes, held in the object itself: making one takes
// no memory, so that a fault handler may make one.
class ExceptionMessage {
 public:
  ExceptionMessage& operator=(std::string_view text) {
    text_ = {};
    text_ += text;
    return *this;
  }
  ExceptionMessage& operator+=(std::string_view text) {
    text_ += text;
    return *this;
  }
  std::string_view view() const { return text_.view(); }
  const ShortText& text() const { return text_; }

 private:
  ShortText text_;
};

// Made when a run-time error is converted, never released.
struct ExceptionObject {
  ShortText class_name;
  ExceptionMessage message;
  std::int32_t code = 0;  // the converted run-time error code, for "EInOutError" only
};

}  // namespace console
