// One step out of a frame along the chain of saved frame pointers, for code
// built with frame pointers, whose frames are laid out alike under Linux and
// in the unit tests' recording platform.
#include "console/platform/stack.hpp"
#include "console/platform/x86_64/frame_record.hpp"

namespace console::platform {

CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t) {
  const x86_64::FrameRecord& record = x86_64::frame_record(frame);
  return {record.return_address, record.caller_frame};
}

}  // namespace console::platform
