/*
 * Builds each mapping in a local block that replaces the old one only once mapped, and fills
 * blocks from file ranges.
 */
#include "console/line_info/mapped_memory.hpp"

#include "console/platform/files.hpp"

namespace console {

bool MappedBlock::allocate(std::size_t size) {
  MappedBlock block;
  if (size > 0) {
    block.bytes_ = platform::map_memory(size);
    if (block.bytes_ == nullptr) {
      *this = {};
      return false;
    }
    block.size_ = size;
  }
  *this = std::move(block);
  return true;
}

bool lies_in_file(platform::Handle file, std::uint64_t offset, std::uint64_t size) {
  std::byte last;
  // Reading the last byte is enough: offset 100 with size 50 probes byte 149.
  return size == 0 || (fits_in_file_offsets(offset, size) && platform::read_file(file, offset + size - 1, &last, 1));
}

bool read_block(platform::Handle file, std::uint64_t offset, std::uint64_t size, MappedBlock& block) {
  // A range refused here leaves the caller's block as it was; a failed allocation or read empties
  // it.
  if (!fits_in_file_offsets(offset, size) || (size > unchecked_size && !lies_in_file(file, offset, size)) ||
      !block.allocate(size))
    return false;
  if (size == 0 || platform::read_file(file, offset, block.data(), size)) return true;
  block = {};
  return false;
}

}  // namespace console
