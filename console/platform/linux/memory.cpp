// Memory mapped from the OS, on Linux. The first blocks come from a reserve
// in the program's zero-filled data, which costs no system call: the line
// information of a report usually needs no more. Larger ones are mapped.
#include "console/platform/memory.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace console::platform {

namespace {

constexpr std::size_t reserve_size = 256 * 1024;
CONSOLE_SELDOM_TOUCHED alignas(4096) std::byte reserve[reserve_size];
std::size_t reserve_top = 0;    // blocks are taken upwards from the start
std::size_t reserve_dirty = 0;  // below this the reserve has been used
int reserve_blocks = 0;         // given and not yet given back: at 0, all of it is free again

bool in_reserve(const std::byte* block) { return block >= reserve && block < reserve + reserve_size; }

}  // namespace

std::byte* map_memory(std::size_t size) {
  if (size == 0) return nullptr;
  if (size <= reserve_size - reserve_top) {
    const std::size_t start = reserve_top;
    reserve_top = std::min(reserve_size, start + ((size + 63) & ~std::size_t{63}));
    if (reserve_dirty > start) std::memset(reserve + start, 0, std::min(size, reserve_dirty - start));
    reserve_dirty = std::max(reserve_dirty, reserve_top);
    ++reserve_blocks;
    return reserve + start;
  }
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : static_cast<std::byte*>(block);
}

void unmap_memory(std::byte* block, std::size_t size) {
  if (block == nullptr) return;
  if (!in_reserve(block)) {
    munmap(block, size);
  } else if (--reserve_blocks == 0) {
    reserve_top = 0;
  }
}

}  // namespace console::platform
