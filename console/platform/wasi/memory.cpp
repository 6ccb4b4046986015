// Memory straight from the module's linear memory under WASI: pages grown
// onto its end, never the C library's heap. Memory cannot shrink: a block
// given back stays the module's, which costs little, since a run writes one
// report at most.
#include "console/platform/memory.hpp"

#include <cstdint>

namespace console::platform {

namespace {

constexpr std::size_t page_size = 65536;

}  // namespace

// Grown pages are zero-filled.
std::byte* map_memory(std::size_t size) {
  if (size == 0) return nullptr;
  const std::size_t first = __builtin_wasm_memory_grow(0, (size + page_size - 1) / page_size);
  return first == SIZE_MAX ? nullptr : reinterpret_cast<std::byte*>(first * page_size);
}

void unmap_memory(std::byte*, std::size_t) {}

}  // namespace console::platform
