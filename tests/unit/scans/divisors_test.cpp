#include "programs/scans/divisors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/errors/faults.hpp"
#include "programs/scans/lane_scans.hpp"
#include "tests/unit/floating_point_setting.hpp"

namespace scans {

namespace scan_paths {
void PrintTo(const Path& path, std::ostream* out) { *out << path.name; }
}  // namespace scan_paths

namespace {

using namespace console;

constexpr std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t max32 = std::numeric_limits<std::int32_t>::max();

// The loops as the programs state them: 64-bit remainders, one at a time.
std::int32_t reference_divisor(std::int32_t n, std::int32_t first, std::int32_t last) {
  for (std::int64_t i = first; i < last; ++i)
    if (std::int64_t{n} % i == 0) return static_cast<std::int32_t>(i);
  return last;
}

std::int32_t reference_multiple(std::int32_t m, std::int32_t first, std::int32_t last) {
  for (std::int64_t x = first; x < last; ++x)
    if (x % m == 0) return static_cast<std::int32_t>(x);
  return last;
}

struct Range {
  std::int32_t number;  // n for the divisor scan, m for the multiple scan
  std::int32_t first;
  std::int32_t last;
};

bool is_prime(std::int64_t x) {
  if (x < 2) return false;
  for (std::int64_t d = 2; d * d <= x; ++d)
    if (x % d == 0) return false;
  return true;
}

std::int32_t clamp32(std::int64_t x) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, min32, max32)); }

// The lane scans in every shape the paths use (lanes, vectors, steps),
// compiled for the processor the tests are built for: the shapes of the
// processors the tests do not run on are checked here all the same.
template <int lane_count, int vector_count, int step_count>
struct BaselineLanes {
  static constexpr int lanes = lane_count, vectors = vector_count, steps = step_count;
  using V = lane_scans::Vectors<4 * lanes>;
  static bool any_not_positive(const typename V::Int& v) {
    for (int j = 0; j < lanes; ++j)
      if (v[j] <= 0) return true;
    return false;
  }
  static bool any_negative(const typename V::Int& v) {
    for (int j = 0; j < lanes; ++j)
      if (v[j] < 0) return true;
    return false;
  }
  static bool any_set(const typename V::RealMask& m) {
    for (int j = 0; j < lanes / 2; ++j)
      if (m[j] != 0) return true;
    return false;
  }
  static void keep(typename V::Int& v) { asm("" : "+m"(v)); }
};

template <class Shape>
std::int32_t baseline_divisor(std::int32_t n, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::divisor_scan<Shape>(n, first, last));
}

template <class Shape>
std::int32_t baseline_multiple(std::int32_t m, std::int32_t first, std::int32_t last) {
  return static_cast<std::int32_t>(lane_scans::multiple_scan<Shape>(scan_steps::magnitude(m), first, last));
}

// The paths' shapes: NEON, SIMD128, AVX2, AVX-512.
using Baseline4 = BaselineLanes<4, 4, 8>;
using Baseline4Wide = BaselineLanes<4, 8, 16>;
using Baseline8 = BaselineLanes<8, 8, 32>;
using Baseline16 = BaselineLanes<16, 12, 16>;

bool always() { return true; }

// Every path of the build, the scans the programs call, and the lane scans at
// each width on the baseline processor.
std::vector<scan_paths::Path> scans_under_test() {
  std::vector<scan_paths::Path> scans(scan_paths::paths().begin(), scan_paths::paths().end());
  scans.push_back({"chosen", always, first_divisor_or_last, first_multiple_or_last});
  scans.push_back({"baseline4", always, baseline_divisor<Baseline4>, baseline_multiple<Baseline4>});
  scans.push_back({"baseline4wide", always, baseline_divisor<Baseline4Wide>, baseline_multiple<Baseline4Wide>});
  scans.push_back({"baseline8", always, baseline_divisor<Baseline8>, baseline_multiple<Baseline8>});
  scans.push_back({"baseline16", always, baseline_divisor<Baseline16>, baseline_multiple<Baseline16>});
  return scans;
}

// Each scan against the plain loop, under the programs' floating-point
// setting, so that a lane that divided by zero or made an invalid operation
// would trap. A path the processor lacks is skipped by name.
class ScanTest : public ::testing::TestWithParam<scan_paths::Path> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) GTEST_SKIP() << "path " << GetParam().name << ": this processor lacks it";
    load_floating_point_setting();
  }
  void TearDown() override { console::testing::restore_process_floating_point(); }

  void expect_divisor_scans_agree(const std::vector<Range>& ranges) {
    for (const Range& range : ranges)
      ASSERT_EQ(GetParam().first_divisor_or_last(range.number, range.first, range.last),
                reference_divisor(range.number, range.first, range.last))
          << "n = " << range.number << ", candidates " << range.first << ".." << range.last;
  }

  void expect_multiple_scans_agree(const std::vector<Range>& ranges) {
    for (const Range& range : ranges)
      ASSERT_EQ(GetParam().first_multiple_or_last(range.number, range.first, range.last),
                reference_multiple(range.number, range.first, range.last))
          << "m = " << range.number << ", numbers " << range.first << ".." << range.last;
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, ScanTest, ::testing::ValuesIn(scans_under_test()),
                         [](const ::testing::TestParamInfo<scan_paths::Path>& path) {
                           return std::string(path.param.name);
                         });

TEST_P(ScanTest, DivisorScanEdgeValues) {
  expect_divisor_scans_agree({
      {7, 2, 6},                         // prime: no divisor, the last candidate
      {9, 2, 8},                         // 3
      {2, 2, 2},                         // a single candidate
      {min32, 2, max32},                 // B wrapped: 2 divides
      {min32, 3, 5000},                  // only powers of two divide
      {max32, 2, 5000},                  // prime
      {max32, max32 - 5000, max32 - 1},  // up to the last candidate of its loop
      {max32, 2, 2},                     // n = 2^31 - 1 against the smallest candidate
      {max32 - 1, max32 - 3000, max32},  // itself, among candidates up to the top
      {max32, max32, max32},             // itself, alone
      {0, 2, 100},                       // every candidate divides 0
      {1, 2, 100},
      {-1, 2, 100},
      {-7, 2, 100},
      {-2147483647, 2, 5000},
      {2147117569, 2, 50000},   // 46337 squared: 46337
      {2147395600, 17, 46340},  // 46340 squared, from 17: 20
      {1073741824, 3, 5000},    // 2^30: no odd divisor
      {1073741823, 4, 100},     // 3^2 * 7 * 11 * 31 * 151 * 331, from 4: 7
  });
}

// Divisors at every place of a block and just past it, and ranges whose ends
// fall on every place of a block.
TEST_P(ScanTest, DivisorScanBlockBoundaries) {
  std::vector<Range> ranges;
  for (std::int32_t d = 2; d < 80; ++d) ranges.push_back({d * 1000003, 2 + (d % 2), d + 40});
  for (std::int32_t length = 1; length <= 70; ++length) {
    ranges.push_back({max32, 2, 1 + length});
    ranges.push_back({1009 * 1013, 1000, 999 + length});
    ranges.push_back({max32, max32 - length, max32 - 1});
  }
  expect_divisor_scans_agree(ranges);
}

TEST_P(ScanTest, DivisorScanRandomRanges) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::int32_t> any(min32, max32);
  std::uniform_int_distribution<std::int32_t> candidate(2, max32);
  std::uniform_int_distribution<std::int32_t> length(0, 400);
  std::uniform_int_distribution<std::int32_t> small(2, 200000);
  std::vector<Range> ranges;
  for (int k = 0; k < 3000; ++k) {
    Range range{};
    if (k % 2 == 0) {  // a divisor planted somewhere in or near the range
      const std::int32_t divisor = small(random);
      const std::int32_t multiple = any(random) / divisor;
      range.number = multiple * divisor;
      range.first = std::max(2, divisor - length(random));
    } else {
      range.number = any(random);
      range.first = k % 3 == 0 ? 2 : candidate(random);
    }
    range.last = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{range.first} + length(random), max32));
    ranges.push_back(range);
  }
  expect_divisor_scans_agree(ranges);
}

// Around the candidates where carried remainders take over from divisions:
// sqrt(|n|) for steps of one candidate, sqrt(s |n|) for the lane scans' steps
// of s = 16, 32, 64 and 192 (the paths' shapes). The numbers are products p * q
// of primes with q on either side of a seam (the ranges from p + 1 have q as
// their first divisor), squares of primes, primes near 2^31 and the extremes.
TEST_P(ScanTest, DivisorScanAroundCarryThresholds) {
  constexpr std::int64_t steps[] = {16, 32, 64, 192};
  std::vector<std::int32_t> numbers = {max32, 2147483629, min32, 1 << 30, 2, 1};
  std::vector<Range> ranges;
  const auto add_product = [&](std::int64_t p, std::int64_t q) {
    const auto n = static_cast<std::int32_t>(p * q);
    numbers.push_back(n);
    ranges.push_back({n, clamp32(p + 1), clamp32(q + 700)});
    ranges.push_back({-n, clamp32(std::max(p + 1, q - 300)), clamp32(q + 5000)});
  };
  for (const std::int64_t s : steps)
    for (const std::int64_t p : {3, 101, 1009, 8191})
      for (std::int64_t q = s * p - 64; q <= s * p + 64; ++q)
        if (p * q <= max32 && is_prime(q)) add_product(p, q);
  for (const auto& [p, q] : {std::pair<std::int64_t, std::int64_t>{1019, 1021}, {10007, 10009}, {46327, 46337}}) {
    add_product(p, q);
    add_product(p, p);
    add_product(q, q);
  }
  for (const std::int32_t number : numbers) {
    for (const std::int32_t n : {number, number == min32 ? min32 : -number}) {
      const double a = std::abs(static_cast<double>(n));
      for (const std::int64_t s : {std::int64_t{1}, steps[0], steps[1], steps[2], steps[3]})
        for (const std::int64_t before : {0, 1, 33, 300})
          for (const std::int64_t length : {700, 7000}) {
            const auto seam = static_cast<std::int64_t>(std::sqrt(static_cast<double>(s) * a));
            const std::int64_t first = std::max<std::int64_t>(2, seam - before);
            ranges.push_back({n, clamp32(first), clamp32(first + length)});
          }
    }
  }
  expect_divisor_scans_agree(ranges);
}

// Longer ranges from about sqrt(|n|) up, half of them with a divisor planted
// among the candidates that carried remainders reach.
TEST_P(ScanTest, DivisorScanLongRandomRanges) {
  std::mt19937 random(5993);
  std::uniform_int_distribution<std::int32_t> any(min32, max32);
  std::uniform_int_distribution<std::int32_t> cofactor(1, 8191);
  std::uniform_int_distribution<std::int32_t> length(0, 8000);
  std::vector<Range> ranges;
  for (int k = 0; k < 1000; ++k) {
    std::int64_t n = 0, first = 2;
    if (k % 2 == 0) {
      const std::int64_t c = cofactor(random);
      const std::int64_t divisor = std::uniform_int_distribution<std::int64_t>(32 * c, max32 / c)(random);
      n = c * divisor * (k % 4 == 0 ? -1 : 1);
      first = divisor - length(random);
    } else {
      n = any(random);
      const auto seam = static_cast<std::int64_t>(std::sqrt(192 * std::abs(static_cast<double>(n))));
      first = std::uniform_int_distribution<std::int64_t>(0, 2 * seam)(random);
    }
    first = std::max<std::int64_t>(first, 2);
    ranges.push_back({static_cast<std::int32_t>(n), clamp32(first), clamp32(first + length(random))});
  }
  expect_divisor_scans_agree(ranges);
}

// Places to try across the lane scans' first two blocks in every shape (two
// steps and a block of up to 192 and 3072 numbers): every place up to 200,
// and beyond it those next to a multiple of 16, where the paths' steps and
// blocks begin and end.
std::vector<std::int64_t> places_across_blocks() {
  std::vector<std::int64_t> places;
  for (std::int64_t place = 0; place <= 6600; ++place)
    if (place <= 200 || (place + 1) % 16 <= 2) places.push_back(place);
  return places;
}

// A divisor at each place of a carried scan's first blocks, for n = p * q
// with q far above every carry threshold; and a prime's ranges of carried
// candidates ending at each place. With p = 3 (and from 2^28) the quotients
// of a block seldom fall, so that most blocks pass without the correction;
// with p = 1021 (and from 2^21) one falls every 2048 candidates or so.
TEST_P(ScanTest, DivisorScanAcrossCarriedBlocks) {
  std::vector<Range> ranges;
  for (const std::int64_t p : {3, 1021}) {
    std::int64_t q = max32 / p;
    while (!is_prime(q)) --q;
    for (const std::int64_t place : places_across_blocks()) {
      ranges.push_back({static_cast<std::int32_t>(p * q), clamp32(q - place), clamp32(q + 1000)});
      ranges.push_back({static_cast<std::int32_t>(-p * q), clamp32(q - place), clamp32(q + 1000)});
    }
  }
  for (const std::int64_t first : {1 << 21, 1 << 28})
    for (const std::int64_t length : places_across_blocks())
      ranges.push_back({max32, clamp32(first), clamp32(first + length)});
  expect_divisor_scans_agree(ranges);
}

TEST_P(ScanTest, MultipleScanEdgeValues) {
  expect_multiple_scans_agree({
      {6, 7, 20},                          // 12
      {5, 6, 9},                           // none: the last number
      {-3, -2, 5},                         // 0
      {-1, -2147483647, max32},            // every number
      {1, min32, max32},                   // every number, from the lowest
      {min32, -3000, max32},               // only 0
      {min32, max32 - 3000, max32},        // none
      {min32, min32, min32 + 100},         // the lowest number itself
      {max32, -2147483646, -2147483000},   // -(2^31 - 1) is below the range
      {max32, max32 - 3000, max32},        // the last number is the multiple
      {-2147483647, min32, min32 + 50},    // the number just above the lowest
      {1 << 30, -2000, max32},             // 0
      {1 << 30, (1 << 30) - 2000, max32},  // 2^30
      {-(1 << 30), min32, 0},              // -2^31
      {65536, max32 - 70000, max32},
      {3, max32 - 40, max32},  // the first number itself
      {-2, min32 + 1, min32 + 40},
  });
}

TEST_P(ScanTest, MultipleScanBlockBoundaries) {
  std::vector<Range> ranges;
  for (std::int32_t m : {1, 2, 3, 7, 8, 24, 37, 64, 96, 100}) {
    for (std::int32_t start = 0; start < 80; ++start) {
      ranges.push_back({m * 101, m * 101 - start, m * 101 + 1});
      ranges.push_back({-m * 97, m * 97 * 5 - start, m * 97 * 5 + 3});
    }
  }
  for (std::int32_t length = 0; length <= 70; ++length) {
    ranges.push_back({1000003, 1, 1 + length});
    ranges.push_back({1000003, max32 - length, max32});
    ranges.push_back({-1000003, min32, min32 + length});
  }
  for (const std::int64_t length : places_across_blocks()) {
    ranges.push_back({1000003, 1, clamp32(1 + length)});
    ranges.push_back({-1000003, min32, clamp32(min32 + length)});
  }
  expect_multiple_scans_agree(ranges);
}

TEST_P(ScanTest, MultipleScanRandomRanges) {
  std::mt19937 random(1222);
  std::uniform_int_distribution<std::int32_t> any(min32, max32);
  std::uniform_int_distribution<std::int32_t> length(0, 600);
  std::uniform_int_distribution<int> power(0, 31);
  std::uniform_int_distribution<std::int32_t> small(1, 300);
  constexpr std::int32_t edge_divisors[] = {-1, 1, min32, max32, -max32, 2, -2};
  std::vector<Range> ranges;
  for (std::size_t k = 0; k < 3000; ++k) {
    std::int32_t m = 0;
    switch (k % 4) {
      case 0: m = edge_divisors[k / 4 % std::size(edge_divisors)]; break;
      case 1: m = static_cast<std::int32_t>(static_cast<std::uint32_t>(small(random)) << power(random)); break;
      case 2: m = small(random) * (k % 8 == 2 ? -1 : 1); break;
      default: m = any(random); break;
    }
    if (m == 0) m = 1;
    // Half the ranges start just below a multiple, the others anywhere.
    std::int64_t first = any(random);
    if (k % 2 == 0) first = first / m * std::int64_t{m} - length(random);
    first = std::clamp<std::int64_t>(first, min32, max32);
    const std::int64_t last = std::min<std::int64_t>(first + length(random), max32);
    ranges.push_back({m, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)});
  }
  expect_multiple_scans_agree(ranges);
}

// A multiple at every place of a long range's first 700 numbers, for |m| on
// either side of the lane scans' steps of 16, 32, 64 and 192 numbers and of
// their blocks of 128, 512, 2048 and 3072, and for the extremes; the multiples are 0 and
// the greatest one up to 2^30. For the |m| too large for a second multiple, a
// multiple at each place across the first two blocks as well.
TEST_P(ScanTest, MultipleScanEveryPlaceOfLongRanges) {
  std::vector<Range> ranges;
  for (const std::int32_t m :
       {1,    -1,   2,    -2,   15,   16,   17,   31,   32,   33,   -33,     63,       64,    65,     127,  128, 129,
        144,  145,  191,  192,  193,  -193, 255,  256,  257,  288,  289,     511,      512,   513,    576,  577, 2047,
        2048, 2049, 2175, 2176, 3071, 3072, 3073, 3263, 3264, 3265, 1000003, -1000003, max32, -max32, min32}) {
    const std::int64_t divisor = std::abs(std::int64_t{m});
    for (const std::int64_t multiple : {std::int64_t{0}, (std::int64_t{1} << 30) / divisor * divisor}) {
      for (std::int64_t place = 0; place <= 700; ++place)
        ranges.push_back({m, clamp32(multiple - place), clamp32(multiple - place + 1000)});
      if (divisor > 7000)
        for (const std::int64_t place : places_across_blocks())
          ranges.push_back({m, clamp32(multiple - place), clamp32(multiple + 1000)});
    }
  }
  expect_multiple_scans_agree(ranges);
}

TEST_P(ScanTest, MultipleScanLongRandomRanges) {
  std::mt19937 random(4294967);
  std::uniform_int_distribution<std::int32_t> any(min32, max32);
  std::uniform_int_distribution<std::int32_t> length(0, 8000);
  std::uniform_int_distribution<int> power(0, 31);
  std::vector<Range> ranges;
  for (int k = 0; k < 1000; ++k) {
    std::int32_t m = k % 3 == 0 ? static_cast<std::int32_t>(std::uint32_t{1} << power(random)) : any(random);
    if (k % 4 == 1) m /= 65536;  // below 2^15 in magnitude
    if (m == 0) m = k % 2 == 0 ? 1 : -1;
    // Half the ranges start up to 8000 below a multiple, the others anywhere.
    std::int64_t first = any(random);
    if (k % 2 == 0) first = first / m * std::int64_t{m} - length(random);
    first = clamp32(first);
    ranges.push_back({m, static_cast<std::int32_t>(first), clamp32(first + length(random))});
  }
  expect_multiple_scans_agree(ranges);
}

}  // namespace
}  // namespace scans
