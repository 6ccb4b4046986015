// Lists the multiples of M from M + 1 to N and prints their sum, or refuses
// the input when N is not greater than M.
#include <cstdint>

#include "console/io/input.hpp"
#include "console/runtime/entry.hpp"
#include "programs/scans/divisors.hpp"

namespace dunmere {

using namespace console;

std::int32_t N = 0;
std::int32_t M = 0;
std::int32_t I = 0;
bool TROUVE = false;
std::int64_t SOMME = 0;  // 64 bits: the sum of a 32-bit range does not wrap

// clang-format off
void main() {
  write_text(0, standard_output(), "Entrer n = "); check();
  end_write(standard_output()); check();
  read_integer(standard_input(), N); check();
  skip_line(standard_input()); check();

  write_text(0, standard_output(), "Entrer m = "); check();
  end_write(standard_output()); check();
  read_integer(standard_input(), M); check();
  skip_line(standard_input()); check();

  if (N > M) {
    SOMME = 0;
    TROUVE = false;
    // The only multiple of 0 is 0, which lies outside M + 1 .. N.
    if (M != 0) {
      for (I = M + 1;; ++I) {
        I = scans::first_multiple_or_last(M, I, N);  // on to the next multiple of M, or to N
        if (std::int64_t{I} % std::int64_t{M} == 0) {
          write_integer(0, standard_output(), I); check();
          write_text(0, standard_output(), " est un mutiple de "); check();
          write_integer(0, standard_output(), M); check();
          end_write_line(standard_output()); check();
          TROUVE = true;
          SOMME = SOMME + I;
        }
        if (I == N) break;
      }
    }
    if (TROUVE) {
      write_text(0, standard_output(), "Somme des valeurs multiples de "); check();
      write_integer(0, standard_output(), M); check();
      write_text(0, standard_output(), " = "); check();
      write_integer(0, standard_output(), SOMME); check();
      end_write_line(standard_output()); check();
    } else {
      write_text(0, standard_output(), "Aucune valeur divisible par "); check();
      write_integer(0, standard_output(), M); check();
      write_text(0, standard_output(), " n'a ete identifiee entre "); check();
      write_integer(0, standard_output(), M + 1); check();
      write_text(0, standard_output(), " et "); check();
      write_integer(0, standard_output(), N); check();
      end_write_line(standard_output()); check();
    }
  } else {
    write_text(0, standard_output(), "Saisies incorrectes, n > m demandé"); check();
    end_write_line(standard_output()); check();
  }

  skip_line(standard_input()); check();
}
// clang-format on

}  // namespace dunmere

const console::Program console::program{dunmere::main};
