/*
 * Supplies inline arithmetic whose rand term keeps results unknown at compile time.
 */
#pragma once

#include <cstdlib>

namespace fixture::helpers {

inline int scale(int value, int factor) {
  const int product = value * (factor % 5);
  return product + std::rand() % 3;
}

}  // namespace fixture::helpers
