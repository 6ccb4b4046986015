// Linked into a second build of the fault probe, with the allocation
// functions and the write-text item wrapped at link time
// (-Wl,--wrap=malloc,--wrap=calloc,--wrap=realloc,--wrap=free and
// --wrap=<write_text>) and the C++ allocation operators replaced here.
//
// The watch starts when the probe writes "waiting", just before its fault,
// and lasts to the end of the process. Every call of an allocation function
// in that time (a free of null aside) writes one line to standard error:
//
//   "allocation after the fault: <function> from $<caller>, watch at $<address of __wrap_malloc>"
//
// so that a test can place the caller in the program's symbols.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "console/io/text_stream.hpp"

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);
void* __wrap_malloc(std::size_t size);
void __real__ZN7console10write_textEiRNS_10TextStreamENS_12ConstantTextE(std::int32_t width,
                                                                         console::TextStream& stream,
                                                                         console::ConstantText text);
}

namespace {

volatile bool watching = false;
volatile bool noting = false;  // a line is being written: its own needs are not noted

void append(char*& at, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(at, text, length);
  at += length;
}

void append_hex(char*& at, std::uintptr_t value) {
  *at++ = '$';
  for (int shift = 60; shift >= 0; shift -= 4) *at++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
}

void note(const char* function, void* caller) {
  if (!watching || noting) return;
  noting = true;
  char line[160];
  char* at = line;
  append(at, "allocation after the fault: ");
  append(at, function);
  append(at, " from ");
  append_hex(at, reinterpret_cast<std::uintptr_t>(caller));
  append(at, ", watch at ");
  append_hex(at, reinterpret_cast<std::uintptr_t>(&__wrap_malloc));
  *at++ = '\n';
  [[maybe_unused]] const auto written = write(2, line, static_cast<std::size_t>(at - line));
  noting = false;
}

void* allocate(std::size_t size, const char* function, void* caller) {
  note(function, caller);
  if (void* block = __real_malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void release(void* block, const char* function, void* caller) {
  if (block == nullptr) return;
  note(function, caller);
  __real_free(block);
}

}  // namespace

extern "C" {

void* __wrap_malloc(std::size_t size) {
  note("malloc", __builtin_return_address(0));
  return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
  note("calloc", __builtin_return_address(0));
  return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size) {
  note("realloc", __builtin_return_address(0));
  return __real_realloc(block, size);
}

void __wrap_free(void* block) {
  if (block != nullptr) note("free", __builtin_return_address(0));
  __real_free(block);
}

void __wrap__ZN7console10write_textEiRNS_10TextStreamENS_12ConstantTextE(std::int32_t width,
                                                                         console::TextStream& stream,
                                                                         console::ConstantText text) {
  __real__ZN7console10write_textEiRNS_10TextStreamENS_12ConstantTextE(width, stream, text);
  if (text.size() == 7 && std::memcmp(text.data(), "waiting", 7) == 0) watching = true;
}

}  // extern "C"

// The allocation operators, which a shared C++ library would otherwise serve
// without the wrapped functions.
void* operator new(std::size_t size) { return allocate(size, "operator new", __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return allocate(size, "operator new[]", __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note("operator new", __builtin_return_address(0));
  return __real_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  note("operator new[]", __builtin_return_address(0));
  return __real_malloc(size == 0 ? 1 : size);
}
void operator delete(void* block) noexcept { release(block, "operator delete", __builtin_return_address(0)); }
void operator delete[](void* block) noexcept { release(block, "operator delete[]", __builtin_return_address(0)); }
void operator delete(void* block, std::size_t) noexcept {
  release(block, "operator delete", __builtin_return_address(0));
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block, "operator delete[]", __builtin_return_address(0));
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  release(block, "operator delete", __builtin_return_address(0));
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  release(block, "operator delete[]", __builtin_return_address(0));
}
