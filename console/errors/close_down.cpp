/*
 * Keeps up to four distinct actions in an array used as a stack; each is popped before it is
 * called, so it runs once.
 */
#include "console/errors/close_down.hpp"

#include <algorithm>
#include <iterator>

namespace console {

namespace {

void (*actions[4])() = {};
int count = 0;

}  // namespace

void at_close_down(void (*action)()) {
  if (std::find(actions, actions + count, action) != actions + count) return;
  if (count < static_cast<int>(std::size(actions))) actions[count++] = action;
}

void run_close_down_actions() {
  while (count > 0) actions[--count]();
}

}  // namespace console
