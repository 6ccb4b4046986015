// cedarvale as a user would write it with the standard streams: the peer the
// program is timed beside.
#include <iostream>
#include <limits>

int main() {
  int n;
  std::cout << "n = ";
  std::cin >> n;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  bool found = false;
  int i = 2;
  while (i < n && !found) {
    if (static_cast<long long>(n) % i == 0) found = true;
    ++i;
  }
  std::cout << n << (!found && n >= 2 ? " est premier" : " n'est pas premier") << "\r\n";
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}
