// The system calls of a short run and nothing more, from a static C program:
// each argument is one step, "r" for a read request of 256 bytes on standard
// input, "l" for reading the user's locale (all its categories, as setlocale
// does), anything else for one write of that text on standard output (\r and
// \n stand for CR and LF).
#include <locale.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char buffer[256];
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "r") == 0) {
      read(0, buffer, sizeof buffer);
      continue;
    }
    if (strcmp(argv[i], "l") == 0) {
      setlocale(LC_ALL, "");
      continue;
    }
    size_t length = 0;
    for (const char* c = argv[i]; *c != 0 && length < sizeof buffer; ++c) {
      char byte = *c;
      if (byte == '\\' && c[1] == 'r')
        byte = '\r', ++c;
      else if (byte == '\\' && c[1] == 'n')
        byte = '\n', ++c;
      buffer[length++] = byte;
    }
    write(1, buffer, length);
  }
  _exit(0);
}
