// One step out of a frame along the chain of frame records, for code built
// with frame pointers, whose frames are laid out alike under Linux and in the
// unit tests' recording platform.
#include "console/platform/processors/processor.hpp"
#include "console/platform/stack.hpp"

namespace console::platform {

CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t) {
  const processor::FrameRecord& record = processor::frame_record(frame);
  return {processor::code_address(record.return_address), record.caller_frame};
}

}  // namespace console::platform
