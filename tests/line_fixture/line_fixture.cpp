// A small program whose line information the decoder tests read: routines
// that call one another, a routine split into a hot and a cold part, and an
// inline routine from a header in a directory of its own.
#include <cstdio>
#include <cstdlib>

#include "detail/fixture_helpers.hpp"

namespace fixture {

[[gnu::noinline]] [[gnu::cold]] void fail(int value) {
  std::printf("bad value %d\n", value);
  std::abort();
}

[[gnu::noinline]] int step(int value) {
  if (value < 0) [[unlikely]]
    fail(value);
  const int scaled = helpers::scale(value, std::rand());
  return scaled + std::rand() % 7;
}

struct Counter {
  [[gnu::noinline]] void add(int amount);
  int total = 0;
};

void Counter::add(int amount) {
  total += step(amount);
  if (total > 1000) total = std::rand();
}

[[gnu::noinline]] int main() {
  Counter counter;
  for (int i = 0; i < 10; ++i) counter.add(i);
  std::printf("%d\n", counter.total);
  return counter.total & 1;
}

}  // namespace fixture

int main() { return fixture::main(); }
