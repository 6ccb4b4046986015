// One step out of a frame along the chain of saved frame pointers, for code
// built with frame pointers, whose frames are laid out alike under Linux and
// in the unit tests' recording platform.
#include "console/platform/platform.hpp"

namespace console::platform {

// Frames form a chain: the caller's frame reference, then the return address.
CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t) {
  const auto* slots = reinterpret_cast<const std::uintptr_t*>(frame);
  return {slots[1], slots[0]};
}

}  // namespace console::platform
