// The exit sequence, which ends every run, normal or not: the exit report of
// a checked run-time error, the exit flush, the close-down of the run-time
// components, and the end of the process.
#pragma once

#include <cstdint>

namespace console {

[[noreturn]] void run_exit_sequence(std::int32_t status);

// The program's last step: the exit sequence with the exit status 0.
[[noreturn]] void end_program();

}  // namespace console
