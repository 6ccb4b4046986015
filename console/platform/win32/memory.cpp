// Memory mapped from the OS, on 64-bit Windows.
#include "console/platform/memory.hpp"

#include <windows.h>

namespace console::platform {

std::byte* map_memory(std::size_t size) {
  if (size == 0) return nullptr;
  return static_cast<std::byte*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void unmap_memory(std::byte* block, std::size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace console::platform
