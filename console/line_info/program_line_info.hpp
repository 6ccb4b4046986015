// The line information of the program's own executable file: opened at the
// first lookup (that is, when a report is written), closed at close-down, and
// with the last answer remembered in each of 2039 slots. Its memory is mapped
// from the OS, never taken from the heap, so that a report can be written
// from the fault handler.
#pragma once

#include <cstdint>

#include "console/line_info/line_info.hpp"

namespace console {

inline constexpr std::size_t remembered_lookups = 2039;

// Where the program's line information places the code just before
// `address` (for a return address, its call); false when it cannot be read
// (the address lies outside the program, its file cannot be opened, or it
// lacks one of the four parts).
bool locate_code_address(std::uintptr_t address, Location& location);

// Closes the executable file if a lookup opened it, and forgets every answer.
void close_program_line_info();

}  // namespace console
