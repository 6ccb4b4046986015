// piped TEXT PROGRAM [ARGUMENT...]: runs PROGRAM in this same process with a
// pipe holding TEXT as its standard input (\r and \n in TEXT stand for CR and
// LF), as `printf TEXT | PROGRAM` would, without a shell. No C library, so
// that what it adds to a timing is one small exec, the same for every
// program timed through it.
static long system_call3(long number, long a, long b, long c) {
  long result;
  __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
  return result;
}

enum { sys_write = 1, sys_close = 3, sys_pipe = 22, sys_dup2 = 33, sys_execve = 59, sys_exit_group = 231 };

static char text[4096];

__attribute__((used)) static void run(long* stack) {
  const long count = stack[0];
  char** arguments = (char**)(stack + 1);
  char** environment = arguments + count + 1;
  int ends[2];
  if (count < 3 || system_call3(sys_pipe, (long)ends, 0, 0) != 0) system_call3(sys_exit_group, 2, 0, 0);
  long length = 0;
  for (const char* c = arguments[1]; *c != 0 && length < (long)sizeof text; ++c) {
    char byte = *c;
    if (byte == '\\' && c[1] == 'r')
      byte = '\r', ++c;
    else if (byte == '\\' && c[1] == 'n')
      byte = '\n', ++c;
    text[length++] = byte;
  }
  system_call3(sys_write, ends[1], (long)text, length);
  system_call3(sys_close, ends[1], 0, 0);
  system_call3(sys_dup2, ends[0], 0, 0);
  system_call3(sys_close, ends[0], 0, 0);
  system_call3(sys_execve, (long)arguments[2], (long)(arguments + 2), (long)environment);
  system_call3(sys_exit_group, 127, 0, 0);
}

__asm__(".globl _start\n_start:\n\tmovq %rsp, %rdi\n\tandq $-16, %rsp\n\tcall run\n\thlt\n");
