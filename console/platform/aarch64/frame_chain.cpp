// One step out of a frame along the chain of frame records, for code built
// with frame pointers, under Linux and in the unit tests' recording
// platform.
#include "console/platform/aarch64/frame_record.hpp"
#include "console/platform/stack.hpp"

namespace console::platform {

CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t) {
  const aarch64::FrameRecord& record = aarch64::frame_record(frame);
  return {aarch64::without_signature(record.return_address), record.caller_frame};
}

}  // namespace console::platform
