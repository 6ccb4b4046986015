// The process entry and the start-up wrapper, linked into programs only.
// A program defines `console::program` with its main routine.
#pragma once

#include "console/errors/runtime.hpp"

namespace console {

extern const Program program;

}  // namespace console
