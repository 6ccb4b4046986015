// ashgrove as a user would write it with the standard streams: the peer the
// program is timed beside. The number is written in the user's locale, with
// the streams' own general form of 15 digits.
#include <iomanip>
#include <iostream>
#include <limits>
#include <locale>

int main() {
  std::cout.imbue(std::locale(""));
  int n;
  std::cout << "n = ";
  std::cin >> n;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  double f = 1.0;
  for (int i = 1; i <= n; ++i) f *= i;
  std::cout << "Factoriel = " << std::setprecision(15) << std::uppercase << f << "\r\n";
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}
