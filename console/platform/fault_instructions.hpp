// The instruction decoding of faults: what an OS's fault report leaves to the
// faulting instruction itself.
#pragma once

#include <cstdint>

namespace console::platform {

// Whether the instruction at `bytes` is one that only the kernel may run.
bool is_privileged_instruction(const std::uint8_t* bytes);

// Whether it is the processor's trap instruction, the one compiled code runs
// at a point that must not be reached: an illegal instruction.
bool is_trap_instruction(const std::uint8_t* bytes);

}  // namespace console::platform
