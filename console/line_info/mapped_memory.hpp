// Memory for the line information, straight from the OS and never from the
// heap, since a report may be written from the fault handler while the
// heap's lock is held: blocks, arrays that grow, and blocks of a file read
// into such memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "console/platform/io.hpp"
#include "console/platform/memory.hpp"

namespace console {

// A block of zero-filled memory mapped from the OS, given back when the block
// goes.
class MappedBlock {
 public:
  MappedBlock() = default;
  MappedBlock(MappedBlock&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  MappedBlock& operator=(MappedBlock&& other) noexcept {
    MappedBlock(std::move(other)).swap(*this);
    return *this;
  }
  ~MappedBlock() { platform::unmap_memory(bytes_, size_); }

  // Replaces the block with one of `size` bytes (none for 0); false, with no
  // block, when the OS has none to give.
  bool allocate(std::size_t size);

  std::byte* data() const { return bytes_; }
  std::size_t size() const { return size_; }

 private:
  void swap(MappedBlock& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
  }

  std::byte* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// An array of plain values in mapped memory that doubles its block as it
// fills.
template <class T>
class MappedArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // Appends `value`; false when no larger block can be had.
  bool push(const T& value) {
    if ((count_ + 1) * sizeof(T) > block_.size()) {
      MappedBlock larger;
      if (!larger.allocate(block_.size() == 0 ? 16 * sizeof(T) : 2 * block_.size())) return false;
      if (count_ > 0) std::memcpy(larger.data(), block_.data(), count_ * sizeof(T));
      block_ = std::move(larger);
    }
    std::memcpy(block_.data() + count_ * sizeof(T), &value, sizeof(T));
    ++count_;
    return true;
  }

  std::size_t size() const { return count_; }
  T* begin() const { return reinterpret_cast<T*>(block_.data()); }
  T* end() const { return begin() + count_; }
  T& operator[](std::size_t i) const { return begin()[i]; }

 private:
  MappedBlock block_;
  std::size_t count_ = 0;
};

// Whether `size` bytes at `offset` end at an offset a file can have: the test
// made before an end is computed from a place that a file states.
constexpr bool fits_in_file_offsets(std::uint64_t offset, std::uint64_t size) {
  return size <= std::uint64_t(-1) - offset;
}

// Whether `size` bytes at `offset` lie inside the file: read before memory is
// mapped for more than `unchecked_size` bytes, so that a damaged size cannot
// ask for a huge block (and a small one costs no extra read).
bool lies_in_file(platform::Handle file, std::uint64_t offset, std::uint64_t size);
inline constexpr std::uint64_t unchecked_size = std::uint64_t{1} << 20;

// Reads `size` bytes at `offset` of the file into `block`; false when they do
// not lie in the file or no memory can be had.
bool read_block(platform::Handle file, std::uint64_t offset, std::uint64_t size, MappedBlock& block);

}  // namespace console
