// Reads N and prints N!, the binary64 product 1 * 2 * ... * N under the pattern "0"; errors become exceptions.
#include <cstdint>

#include "console/errors/exceptions.hpp"
#include "console/errors/faults.hpp"
#include "console/errors/format_raise.hpp"
#include "console/io/dynamic_text_write.hpp"
#include "console/io/input.hpp"
#include "console/runtime/entry.hpp"
#include "console/runtime/format_settings.hpp"

namespace ashgrove {

using namespace console;

std::int32_t N = 0;
std::int32_t I = 0;
double F = 0.0;

void start_components() {
  install_exception_conversion();
  read_format_settings();
}

// clang-format off
void main() {
  DynamicText result;  // released on the way out, also through a run-time error
  write_text(0, standard_output(), "n = "); check();
  end_write(standard_output()); check();
  read_integer(standard_input(), N); check();
  skip_line(standard_input()); check();
  check_range(N >= 0); check();  // no factorial below 0

  F = 1.0;
  if (N >= 1) {
    for (I = 1;; ++I) {
      F = static_cast<double>(I) * F; check_floating_point(F);  // overflows at 171: a floating-point fault
      if (I == N) break;
    }
  }

  write_text(0, standard_output(), "Factoriel = "); check();
  result = format("0", F, format_settings);
  write_dynamic_text(0, standard_output(), result); check();
  end_write_line(standard_output()); check();

  skip_line(standard_input()); check();
}
// clang-format on

}  // namespace ashgrove

const console::Program console::program{ashgrove::main, ashgrove::start_components};
