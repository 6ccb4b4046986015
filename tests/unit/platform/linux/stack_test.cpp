#include "console/platform/stack.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>

namespace console::platform {
namespace {

// The stack as the C library finds it by reading the process's memory map.
std::uintptr_t mapped_stack_top() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  std::size_t size = 0;
  pthread_attr_getstack(&attributes, &base, &size);
  pthread_attr_destroy(&attributes);
  return reinterpret_cast<std::uintptr_t>(base) + size;
}

TEST(StackBound, LiesAboveTheFramesAndWithinTheStack) {
  const std::uintptr_t top = mapped_stack_top();
  ASSERT_NE(top, 0u);
  const std::uintptr_t bound = stack_top();
  EXPECT_GT(bound, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
  EXPECT_LE(bound, top);
  EXPECT_EQ(bound % 4096, 0u);
}

}  // namespace
}  // namespace console::platform
