// The kind of a hardware fault under WASI, from the trap that the engine
// reports: the one place that reads the engine's messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/platform/faults.hpp"

namespace console::platform::wasi {

struct Trap {
  std::string_view message;     // the engine's, as its error gives it
  std::uint32_t stack_pointer;  // the shadow stack's pointer when it struck
  std::uint32_t stack_base;     // where that stack begins: its pointer at start
};

FaultKind fault_kind(const Trap& trap);

}  // namespace console::platform::wasi
