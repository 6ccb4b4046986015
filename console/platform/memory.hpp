// Memory straight from the OS.
#pragma once

#include <cstddef>

// Marks a large zero-filled buffer that a normal run never touches. The
// linker puts such buffers after every small variable, so that the variables
// a run does touch share as few pages as they can: the first touch of each
// page costs the run a page fault.
#if defined(__ELF__) && defined(__x86_64__)
#define CONSOLE_SELDOM_TOUCHED [[gnu::section(".lbss")]]
#else
#define CONSOLE_SELDOM_TOUCHED
#endif

namespace console::platform {

// Zero-filled memory straight from the OS, never from the heap: a report may
// be written from the fault handler while the heap's lock is held. Null when
// none can be had. Each block is given back whole, with the size it was
// asked for.
std::byte* map_memory(std::size_t size);
void unmap_memory(std::byte* block, std::size_t size);

}  // namespace console::platform
