// What the process was handed at start-up, found with as few requests as
// possible and only when something needs it.
#pragma once

#include <signal.h>

namespace console::platform::linux_os {

// Whether any of `signals` was blocked in the mask the parent left; true
// where that mask was not recorded.
bool blocked_at_start(const sigset_t& signals);

// Before the first file is opened: a standard descriptor that is closed gets
// a placeholder on which every request fails as on a closed handle, so that
// no file opened later (the executable's line information, a locale) can
// take its number. Only the first call does anything.
void keep_standard_descriptors_closed();

}  // namespace console::platform::linux_os
