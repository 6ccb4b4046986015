// The close-down of the exit sequence: actions registered by the run-time
// components that hold something open, run after the exit flush in reverse
// order of registration. None of them writes anything.
#pragma once

namespace console {

// Registers `action` once: an action already registered is not added again.
void at_close_down(void (*action)());

// Runs the registered actions and forgets them.
void run_close_down_actions();

}  // namespace console
