// The system calls of `dunmere` with N and 1 and nothing more, from a static C
// program: the two prompts around one read request, one write per line
// "I est un mutiple de 1" for I = 2 .. N, then the sum line.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static size_t put_decimal(char* at, long long value) {
  char digits[20];
  size_t count = 0, length = 0;
  unsigned long long magnitude = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
  do digits[count++] = (char)('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (value < 0) at[length++] = '-';
  while (count > 0) at[length++] = digits[--count];
  return length;
}

static void put_text(char* line, size_t* length, const char* text) {
  memcpy(line + *length, text, strlen(text));
  *length += strlen(text);
}

int main(int argc, char** argv) {
  const long long n = argc > 1 ? atoll(argv[1]) : 100000;
  static char buffer[256];
  write(1, "Entrer n = ", 11);
  read(0, buffer, sizeof buffer);
  write(1, "Entrer m = ", 11);
  long long sum = 0;
  for (long long i = 2; i <= n; ++i) {
    size_t length = put_decimal(buffer, i);
    put_text(buffer, &length, " est un mutiple de 1\r\n");
    write(1, buffer, length);
    sum += i;
  }
  size_t length = 0;
  put_text(buffer, &length, "Somme des valeurs multiples de 1 = ");
  length += put_decimal(buffer + length, sum);
  put_text(buffer, &length, "\r\n");
  write(1, buffer, length);
  _exit(0);
}
