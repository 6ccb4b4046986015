// dunmere as a user would write it with the standard streams: the peer the
// program is timed beside.
#include <iostream>
#include <limits>

int main() {
  int n, m;
  std::cout << "Entrer n = ";
  std::cin >> n;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  std::cout << "Entrer m = ";
  std::cin >> m;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  if (n > m) {
    // 64 bits hold sums an int cannot: n = 100000 with m = 1 gives 5000049999.
    long long sum = 0;
    bool found = false;
    // The 64-bit i can step past n = 2147483647 and end the loop; m = 0 skips it, so i % m never
    // divides by zero.
    for (long long i = m + 1; m != 0 && i <= n; ++i) {
      if (i % m == 0) {
        std::cout << i << " est un mutiple de " << m << "\r\n";
        found = true;
        sum += i;
      }
    }
    // Tests the flag because a sum can be 0 despite matches: n = 3, m = -4 finds only 0.
    if (found)
      std::cout << "Somme des valeurs multiples de " << m << " = " << sum << "\r\n";
    else
      std::cout << "Aucune valeur divisible par " << m << " n'a ete identifiee entre " << m + 1LL << " et " << n
                << "\r\n";
  } else {
    std::cout << "Saisies incorrectes, n > m demandé\r\n";
  }
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}
