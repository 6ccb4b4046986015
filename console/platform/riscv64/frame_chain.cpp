// One step out of a frame along the chain of frame records, for code built
// with frame pointers, under Linux and in the unit tests' recording
// platform.
#include "console/platform/riscv64/frame_record.hpp"
#include "console/platform/stack.hpp"

namespace console::platform {

CallerFrame caller_frame(std::uintptr_t frame, std::uintptr_t) {
  const riscv64::FrameRecord& record = riscv64::frame_record(frame);
  return {record.return_address, record.caller_frame};
}

}  // namespace console::platform
