// Memory straight from the OS.
#pragma once

#include <cstddef>

namespace console::platform {

// Zero-filled memory straight from the OS, never from the heap: a report may
// be written from the fault handler while the heap's lock is held. Null when
// none can be had. Each block is given back whole, with the size it was
// asked for.
std::byte* map_memory(std::size_t size);
void unmap_memory(std::byte* block, std::size_t size);

}  // namespace console::platform
