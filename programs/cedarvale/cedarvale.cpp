// Says whether N is prime, trying the candidate divisors from 2 while they
// stay below N and no divisor has been found.
#include <cstdint>

#include "console/io/input.hpp"
#include "console/runtime/entry.hpp"
#include "programs/scans/divisors.hpp"

namespace cedarvale {

using namespace console;

std::int32_t N = 0;
std::int32_t I = 0;
bool TROUVE = false;

// clang-format off
void main() {
  write_text(0, standard_output(), "n = "); check();
  end_write(standard_output()); check();
  read_integer(standard_input(), N); check();
  skip_line(standard_input()); check();

  TROUVE = false;
  I = 2;
  while (I < N && !TROUVE) {
    I = scans::first_divisor_or_last(N, I, N - 1);  // on to the next candidate that divides N, or to N - 1
    if (std::int64_t{N} % std::int64_t{I} == 0) TROUVE = true;
    I = I + 1;
  }

  // A number below 2 is not prime.
  const bool premier = !TROUVE && N >= 2;
  write_integer(0, standard_output(), N); check();
  write_text(0, standard_output(), premier ? ConstantText(" est premier") : ConstantText(" n'est pas premier")); check();
  end_write_line(standard_output()); check();

  skip_line(standard_input()); check();
}
// clang-format on

}  // namespace cedarvale

const console::Program console::program{cedarvale::main};
