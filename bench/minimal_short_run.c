// The system calls of a short run and nothing more, from a static C program:
// each argument is one step, "r" for a read request of 256 bytes on standard
// input, "l" for loading the numeric category of the user's locale and
// reading its decimal separator, "s" for the fault handling that the
// programs install at start-up (the signal mask, the alternate stack and the
// five fault handlers), anything else for one write of that text on standard
// output (\r and \n stand for CR and LF).
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static char alternate_stack[256 * 1024];

static void on_fault(int signal, siginfo_t* info, void* context) {
  (void)signal, (void)info, (void)context;
  _exit(255);
}

static void install_fault_handling(void) {
  sigset_t kept;
  sigemptyset(&kept);
  sigaddset(&kept, SIGPIPE);
  sigaddset(&kept, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &kept, NULL);
  stack_t stack = {.ss_sp = alternate_stack, .ss_size = sizeof alternate_stack};
  sigaltstack(&stack, NULL);
  struct sigaction action = {.sa_sigaction = on_fault, .sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER};
  sigemptyset(&action.sa_mask);
  const int faults[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};
  for (size_t i = 0; i < sizeof faults / sizeof faults[0]; ++i) sigaction(faults[i], &action, NULL);
}

int main(int argc, char** argv) {
  static char buffer[256];
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "r") == 0) {
      read(0, buffer, sizeof buffer);
      continue;
    }
    if (strcmp(argv[i], "s") == 0) {
      install_fault_handling();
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
