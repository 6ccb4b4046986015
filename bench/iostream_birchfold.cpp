// birchfold as a user would write it with the standard streams: the peer the
// program is timed beside.
#include <iostream>
#include <limits>

int main() {
  int n;
  std::cout << "n = ";
  std::cin >> n;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  bool divisor = false;
  for (int i = 2; i < n; ++i) {
    if (static_cast<long long>(n) % i == 0) {
      divisor = true;
      break;
    }
  }
  std::cout << n << (!divisor && n >= 2 ? " est premier" : " n'est pas premier") << "\r\n";
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}
