// Says whether N is prime, trying the candidate divisors 2 .. N - 1 in a
// counted loop that stops at the first divisor.
#include <cstdint>

#include "console/io/input.hpp"
#include "console/runtime/entry.hpp"
#include "programs/scans/divisors.hpp"

namespace birchfold {

using namespace console;

std::int32_t N = 0;
std::int32_t I = 0;
bool EXISTE_DIVISEUR = false;

// clang-format off
void main() {
  write_text(0, standard_output(), "n = "); check();
  end_write(standard_output()); check();
  read_integer(standard_input(), N); check();
  skip_line(standard_input()); check();

  EXISTE_DIVISEUR = false;
  const std::int32_t B = static_cast<std::int32_t>(static_cast<std::uint32_t>(N) - 1);
  if (B >= 2) {
    for (I = 2;; ++I) {
      I = scans::first_divisor_or_last(N, I, B);  // on to the next candidate that divides N, or to B
      if (std::int64_t{N} % std::int64_t{I} == 0) {
        EXISTE_DIVISEUR = true;
        break;
      }
      if (I == B) break;
    }
  }

  // A number below 2 is not prime.
  const bool premier = !EXISTE_DIVISEUR && N >= 2;
  write_integer(0, standard_output(), N); check();
  write_text(0, standard_output(), premier ? ConstantText(" est premier") : ConstantText(" n'est pas premier")); check();
  end_write_line(standard_output()); check();

  skip_line(standard_input()); check();
}
// clang-format on

}  // namespace birchfold

const console::Program console::program{birchfold::main};
