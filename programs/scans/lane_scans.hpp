// The carried scans on vectors of 32-bit lanes, written once for every vector
// width. A path instantiates them with a type that gives its vectors' shape
// and its tests of a whole vector (LanePath below). Each path's type is local
// to its own source file, so every instantiation stays in the file compiled
// for that path's processor.
//
// Every candidate is tested in order with its exact remainder; the lanes only
// compute many remainders at once.
#pragma once

#include <concepts>
#include <cstdint>

#include "programs/scans/scan_steps.hpp"

namespace scans::lane_scans {

// Vectors of `bytes` bytes: 32-bit lanes, and binary64 lanes with the masks
// their comparisons give.
template <int bytes>
struct Vectors {
  typedef std::int32_t Int __attribute__((vector_size(bytes)));
  typedef std::uint32_t Count __attribute__((vector_size(bytes)));
  typedef double Real __attribute__((vector_size(bytes)));
  typedef std::int64_t RealMask __attribute__((vector_size(bytes)));
};

// What a path gives the scans:
//   lanes                32-bit lanes per vector (an even number)
//   vectors              vectors stepped side by side: each is a chain of
//                        subtractions of its own, so that the processor can
//                        run as many at once as it has units for
//   steps                steps of every vector in a block
//   any_not_positive(v)  whether a lane of v is 0 or below
//   any_negative(v)      whether a lane of v is below 0
//   any_set(m)           whether a lane of the comparison mask m is set
//   keep(v)              a barrier that the compiler does not look through:
//                        v is computed, and taken as changed, where it stands
template <class Path>
concept LanePath = Path::lanes >
0 && Path::lanes % 2 == 0 && Path::vectors > 0 && Path::steps > 0 &&
    requires(const typename Vectors<4 * Path::lanes>::Int& v, typename Vectors<4 * Path::lanes>::Int& held,
             const typename Vectors<4 * Path::lanes>::RealMask& m) {
  { Path::any_not_positive(v) } -> std::same_as<bool>;
  { Path::any_negative(v) } -> std::same_as<bool>;
  { Path::any_set(m) } -> std::same_as<bool>;
  Path::keep(held);
};

// Vectors are passed by reference only: a vector wider than the processor
// the caller is compiled for has no agreed way of being passed by value.
template <LanePath Path>
struct Lanes {
  static constexpr int lanes = Path::lanes;
  using Int = typename Vectors<4 * lanes>::Int;
  using Count = typename Vectors<4 * lanes>::Count;
  using Real = typename Vectors<4 * lanes>::Real;
  using RealMask = typename Vectors<4 * lanes>::RealMask;
  static constexpr int real_lanes = lanes / 2;

  // Consecutive numbers are held in `vectors` vectors (lane j of vector k:
  // the number base + lanes * k + j), and every lane steps by `stride` at
  // once; a block is `steps` such steps.
  static constexpr int vectors = Path::vectors, stride = lanes * vectors, steps = Path::steps, block = stride * steps;

  // The vectors' least lanes, lane by lane, or their bits together (a lane
  // of `joined` is below 0 where a lane of one of them is): both taken in
  // pairs, so that the chain of operations is short.
  static void least(const Int (&v)[Path::vectors], Int& lowest) {
    folded(v, lowest, [](Int& a, const Int& b) { a = a < b ? a : b; });
  }
  static void join(const Int (&v)[Path::vectors], Int& joined) {
    folded(v, joined, [](Int& a, const Int& b) { a |= b; });
  }

 private:
  // The first `count` vectors of t combined in pairs into t[0].
  template <int count, class Combine>
  static void fold(Int (&t)[Path::vectors], Combine combine) {
    if constexpr (count > 1) {
      constexpr int half = (count + 1) / 2;
#pragma GCC unroll 16
      for (int k = 0; k < count / 2; ++k) combine(t[k], t[k + half]);
      fold<half>(t, combine);
    }
  }
  template <class Combine>
  static void folded(const Int (&v)[Path::vectors], Int& result, Combine combine) {
    Int t[Path::vectors];
    for (int k = 0; k < vectors; ++k) t[k] = v[k];
    fold<vectors>(t, combine);
    result = t[0];
  }
};

// The quotients of four vectors of real_lanes candidates at a time, in
// binary64 lanes. For 2 <= d and |n| <= 2^31 the correctly rounded quotient
// |n| / d is a whole number exactly when d divides n (a quotient that is not
// whole lies at least 1 / d from every whole number, farther than its
// rounding error); adding and taking off 2^52 rounds it to a whole number,
// which leaves only a whole one unchanged. Every lane holds a candidate of the
// range (at least 2), so no lane divides by zero or makes an invalid
// operation. A block with a divisor, and the last candidates, are finished one
// by one.
template <LanePath Path>
std::int64_t divided_scan(std::int32_t n, std::int64_t first, std::int64_t end) {
  using L = Lanes<Path>;
  constexpr int division_vectors = 4, division_block = L::real_lanes * division_vectors;
  const typename L::Real dividend = typename L::Real{} + static_cast<double>(scan_steps::magnitude(n));
  const typename L::Real whole = typename L::Real{} + 0x1p52;
  typename L::Real candidate[division_vectors]{};
  for (int k = 0; k < division_vectors; ++k)
    for (int j = 0; j < L::real_lanes; ++j) candidate[k][j] = static_cast<double>(first + L::real_lanes * k + j);
  std::int64_t d = first;
  for (; end - d >= division_block; d += division_block) {
    typename L::RealMask divides{};
    for (typename L::Real& c : candidate) {
      const typename L::Real quotient = dividend / c;
      divides |= (quotient + whole) - whole == quotient;
      c += division_block;
    }
    if (Path::any_set(divides)) break;
  }
  return scan_steps::divided_scan(n, d, end);
}

// The carried remainders' steps without the correction, whole blocks from
// `next` while none needs it: a remainder stays exact as long as it stays at
// least 0 (its quotient held), and within a block each lane's remainders only
// fall, so when the last of them is above 0, none of the block's candidates
// divides. Returns the first candidate of the block where a remainder reached
// 0 or below, or of the candidates too few for a block; `remainder` is left
// as that block's start. Apart, so that the loop holds every vector in a
// register.
template <LanePath Path>
[[gnu::noinline]] std::int64_t uncorrected_blocks(typename Lanes<Path>::Int (&remainder)[Path::vectors],
                                                  const typename Lanes<Path>::Int (&take)[Path::vectors],
                                                  std::int64_t next, std::int64_t end) {
  using L = Lanes<Path>;
  typename L::Int r[L::vectors], t[L::vectors];
  for (int k = 0; k < L::vectors; ++k) r[k] = remainder[k], t[k] = take[k];
  for (; end - next >= L::block; next += L::block) {
#pragma GCC unroll 32
    for (int step = 0; step < L::steps; ++step)
#pragma GCC unroll 16
      for (int k = 0; k < L::vectors; ++k) {
        r[k] -= t[k];
        Path::keep(r[k]);
      }
    typename L::Int lowest;
    L::least(r, lowest);
    if (Path::any_not_positive(lowest)) {
      for (int k = 0; k < L::vectors; ++k) r[k] += t[k] * L::steps;
      break;
    }
  }
  for (int k = 0; k < L::vectors; ++k) remainder[k] = r[k];
  return next;
}

// Carried remainders of `stride` candidates at a time, from a first candidate
// at or above carry_threshold(a, stride). Blocks are stepped without the
// correction while none needs it; the block that does, and the candidates too
// few for a block, are stepped with it one step at a time, and the step that
// finds a divisor is finished one by one.
template <LanePath Path>
std::int64_t carried_scan(std::uint32_t a, std::int64_t first, std::int64_t end) {
  using L = Lanes<Path>;
  using Int = typename L::Int;
  if (end - first < L::stride + L::block) return scan_steps::carried_scan(a, first, end);
  // The first `stride` candidates by division; each step takes quotient * stride off.
  Int remainder[L::vectors]{}, take[L::vectors]{};
  for (int k = 0; k < L::vectors; ++k)
    for (int j = 0; j < L::lanes; ++j) {
      const auto d = static_cast<std::uint32_t>(first + L::lanes * k + j);
      if (a % d == 0) return d;
      remainder[k][j] = static_cast<std::int32_t>(a % d);
      take[k][j] = static_cast<std::int32_t>(a / d * L::stride);
    }
  typename L::Count offsets[L::vectors]{};  // lanes * k + j in lane j of vector k
  for (int k = 0; k < L::vectors; ++k)
    for (int j = 0; j < L::lanes; ++j) offsets[k][j] = static_cast<std::uint32_t>(L::lanes * k + j);
  std::int64_t next = first + L::stride;  // the first candidate not yet tested
  while (end - next >= L::stride) {
    next = uncorrected_blocks<Path>(remainder, take, next, end);
    typename L::Count candidate[L::vectors];
    for (int k = 0; k < L::vectors; ++k) candidate[k] = offsets[k] + static_cast<std::uint32_t>(next);
    for (int step = 0; step < L::steps && end - next >= L::stride; ++step, next += L::stride) {
      for (int k = 0; k < L::vectors; ++k) {
        const Int carried = remainder[k] - take[k];
        const Int fell = carried >> 31;  // all ones where the quotient fell by one
        remainder[k] = carried + (fell & Int(candidate[k]));
        take[k] -= fell & L::stride;
        candidate[k] += L::stride;
      }
      Int lowest;
      L::least(remainder, lowest);
      if (Path::any_not_positive(lowest)) return scan_steps::carried_scan(a, next, end);
    }
  }
  return scan_steps::carried_scan(a, next, end);
}

template <LanePath Path>
std::int64_t divisor_scan(std::int32_t n, std::int64_t first, std::int64_t end) {
  const std::uint32_t a = scan_steps::magnitude(n);
  std::int64_t carried = scan_steps::carry_threshold(a, Lanes<Path>::stride);
  carried = carried < first ? first : carried > end ? end : carried;
  const std::int64_t found = divided_scan<Path>(n, first, carried);
  return found < carried ? found : carried_scan<Path>(a, carried, end);
}

// The distances of `stride` numbers at a time, each held less one, so that it
// is below 0 from the multiple on. All the numbers before a block are no
// multiples, and within the block each lane's distances only fall, so when
// the last of them are 0 or above, none of the block's numbers is a multiple.
// The block that has one, and the numbers too few for a block, are stepped
// one step at a time, and the step that has it is finished one by one. Every
// number's distance is a subtraction of its own: Path::keep holds each step's
// vector, so that the compiler cannot merge a lane's steps into one. A
// multiple among the first `stride` numbers and a short range are left to the
// scalar scan.
template <LanePath Path>
std::int64_t multiple_scan(std::uint32_t divisor, std::int64_t first, std::int64_t end) {
  using L = Lanes<Path>;
  using Int = typename L::Int;
  const std::uint32_t distance = scan_steps::distance_to_multiple(first, divisor);
  if (distance < L::stride || end - first < 2 * L::stride) return scan_steps::multiple_scan(first, end, distance);
  Int left[L::vectors];
#pragma GCC unroll 16
  for (int k = 0; k < L::vectors; ++k) {
    Int offset;  // lanes * k + j + 1 in lane j
    for (int j = 0; j < L::lanes; ++j) offset[j] = L::lanes * k + j + 1;
    left[k] = static_cast<std::int32_t>(distance) - offset;
  }
  std::int64_t next = first + L::stride;  // the first number not yet tested
  Int joined;
  for (; end - next >= L::block; next += L::block) {
#pragma GCC unroll 32
    for (int step = 0; step < L::steps; ++step)
#pragma GCC unroll 16
      for (Int& lane_distances : left) {
        lane_distances -= L::stride;
        Path::keep(lane_distances);
      }
    L::join(left, joined);
    if (Path::any_negative(joined)) {
      for (Int& lane_distances : left) lane_distances += L::block;
      break;
    }
  }
  for (; end - next >= L::stride; next += L::stride) {
    for (Int& lane_distances : left) {
      lane_distances -= L::stride;
      Path::keep(lane_distances);
    }
    L::join(left, joined);
    if (Path::any_negative(joined)) break;
  }
  return scan_steps::multiple_scan(next, end, distance - static_cast<std::uint32_t>(next - first));
}

}  // namespace scans::lane_scans
