// An x86-64 processor traps an integer division by zero and the unmasked
// floating-point exceptions itself: nothing is left to check.
#include "console/platform/faults.hpp"

namespace console::platform {

void raise_untrapped_floating_point_fault(double, std::uintptr_t) {}

void raise_untrapped_division_by_zero(std::int64_t, std::uintptr_t) {}

}  // namespace console::platform
