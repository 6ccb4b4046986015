// The system calls of a short run and nothing more, from a static C program:
// each argument is one step, "r" for a read request of 256 bytes on standard
// input, "l" for loading the numeric category of the user's locale and
// reading its decimal separator, anything else for one write of that text on
// standard output (\r and \n stand for CR and LF).
#include <langinfo.h>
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
      const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", (locale_t)0);
      if (numeric != (locale_t)0) nl_langinfo_l(RADIXCHAR, numeric);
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
