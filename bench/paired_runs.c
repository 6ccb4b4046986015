// paired_runs: times whole commands in rounds. Each round runs every command
// once, one after the other, the order rotating from round to round, so that a
// change of load on the machine falls on all of them alike; a figure is the
// median over the rounds of the ratio (and of the difference) of two commands'
// times in the same round.
//
//   paired_runs [-r ROUNDS] [-w WARMUP] [-o FILE] [-k DIRECTORY] [-p I:J]...
//               -- LABEL INPUT PROGRAM [ARGUMENT...] [-- LABEL INPUT PROGRAM [ARGUMENT...]]...
//
// INPUT is the text a command finds on a pipe as its standard input (\r and \n
// stand for CR and LF), written before its clock starts. Standard output goes
// to /dev/null, or with -o to FILE, emptied before each run; standard error
// goes to /dev/null. With -k, the first run of each command writes its
// standard output to DIRECTORY/LABEL instead and its exit status to
// DIRECTORY/LABEL.status, for the caller to check. A run's time is the wall
// time from the start of the process to the end of the wait for it. Every
// run must end with the status of its command's first run and, with -o, write
// the same bytes; otherwise nothing is printed and the exit status is 1.
//
// Prints, per command, the median time with its quartiles and the median
// count of the page faults its process took (the minor ones: pages mapped or
// zero-filled, no reading from disk); then, per pair I:J (commands numbered
// from 1; by default every command against the last), the median of the
// ratios time I / time J with their quartiles, and the median difference.
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct command {
  const char* label;
  char input[4096];
  size_t input_length;
  char** arguments;
  double* times;   // seconds, one per counted round
  double* faults;  // minor page faults, one per counted round
  int first_status;
  char* first_output;
  size_t first_output_length;
  int done;  // runs so far
};

static void usage(void) {
  fprintf(stderr,
          "usage: paired_runs [-r ROUNDS] [-w WARMUP] [-o FILE] [-k DIRECTORY] [-p I:J]... "
          "-- LABEL INPUT PROGRAM [ARGUMENT...] [-- ...]...\n");
  exit(2);
}

static void fail(const char* what, const char* label) {
  fprintf(stderr, "paired_runs: %s: %s\n", label, what);
  exit(1);
}

static void unescape(struct command* c, const char* text) {
  size_t length = 0;
  for (const char* at = text; *at != 0; ++at) {
    char byte = *at;
    if (byte == '\\' && at[1] == 'r')
      byte = '\r', ++at;
    else if (byte == '\\' && at[1] == 'n')
      byte = '\n', ++at;
    if (length == sizeof c->input) fail("input longer than 4096 bytes", c->label);
    c->input[length++] = byte;
  }
  c->input_length = length;
}

// The whole of a file, in a buffer the caller frees.
static char* read_file(const char* path, size_t* length) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return NULL;
  size_t capacity = 1 << 16, size = 0;
  char* bytes = malloc(capacity);
  size_t got;
  while (bytes != NULL && (got = fread(bytes + size, 1, capacity - size, file)) > 0) {
    size += got;
    if (size == capacity) bytes = realloc(bytes, capacity *= 2);
  }
  fclose(file);
  *length = size;
  return bytes;
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// One run of the command; counted when `slot` >= 0. Its output goes to
// `file` (the -o FILE, or /dev/null when there is none); the first run's goes
// to `keep`/LABEL when `keep` is given.
static void run(struct command* c, const char* file, const char* keep, int null, int slot) {
  char kept[4096];
  const char* output_path = file;
  if (keep != NULL && c->done == 0) {
    snprintf(kept, sizeof kept, "%s/%s", keep, c->label);
    output_path = kept;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) fail("no pipe", c->label);
  if (write(ends[1], c->input, c->input_length) != (ssize_t)c->input_length) fail("input not written", c->label);
  close(ends[1]);
  const int output = output_path != NULL ? open(output_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : null;
  if (output < 0) fail("output file not opened", c->label);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_adddup2(&actions, null, 2);

  pid_t child;
  int status;
  struct rusage usage;
  const double start = now();
  if (posix_spawn(&child, c->arguments[0], &actions, NULL, c->arguments, environ) != 0)
    fail("cannot be started", c->label);
  if (wait4(child, &status, 0, &usage) != child) fail("lost", c->label);
  const double elapsed = now() - start;

  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (output != null) close(output);

  if (slot >= 0) c->times[slot] = elapsed, c->faults[slot] = (double)usage.ru_minflt;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char* bytes = NULL;
  size_t length = 0;
  if (output_path != NULL && (bytes = read_file(output_path, &length)) == NULL) fail("output not read", c->label);
  if (c->done++ == 0) {
    if (keep != NULL) {
      snprintf(kept, sizeof kept, "%s/%s.status", keep, c->label);
      FILE* status_file = fopen(kept, "w");
      if (status_file == NULL || fprintf(status_file, "%d\n", code) < 0 || fclose(status_file) != 0)
        fail("exit status not kept", c->label);
    }
    c->first_status = code;
    c->first_output = bytes;
    c->first_output_length = length;
    return;
  }
  if (code != c->first_status) fail("a run ended with another status than the first", c->label);
  if (file != NULL &&
      (length != c->first_output_length || (length != 0 && memcmp(bytes, c->first_output, length) != 0)))
    fail("a run wrote other output than the first", c->label);
  free(bytes);
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

// Sorts `values` in place.
static double median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, by_value);
  return count % 2 != 0 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

// The first or third quartile of values already sorted, to the nearest rank.
static double quartile(const double* sorted, int count, int which) { return sorted[(count - 1) * which / 4]; }

int main(int argc, char** argv) {
  int rounds = 5, warmup = 1, pair_count = 0;
  int pairs[64][2];
  const char* output_path = NULL;
  const char* keep = NULL;
  int at = 1;
  for (; at < argc && strcmp(argv[at], "--") != 0; ++at) {
    if (at + 1 >= argc) usage();
    if (strcmp(argv[at], "-r") == 0) {
      rounds = atoi(argv[++at]);
    } else if (strcmp(argv[at], "-w") == 0) {
      warmup = atoi(argv[++at]);
    } else if (strcmp(argv[at], "-o") == 0) {
      output_path = argv[++at];
    } else if (strcmp(argv[at], "-k") == 0) {
      keep = argv[++at];
    } else if (strcmp(argv[at], "-p") == 0 && pair_count < 64) {
      if (sscanf(argv[++at], "%d:%d", &pairs[pair_count][0], &pairs[pair_count][1]) != 2) usage();
      ++pair_count;
    } else {
      usage();
    }
  }
  if (rounds < 1 || warmup < 0) usage();

  // The commands, each after a "--": the separators become the ends of the
  // argument lists.
  struct command commands[16];
  int count = 0;
  while (at < argc) {
    argv[at++] = NULL;
    const int first = at;
    while (at < argc && strcmp(argv[at], "--") != 0) ++at;
    if (at - first < 3 || count == 16) usage();
    struct command* c = &commands[count++];
    memset(c, 0, sizeof *c);
    c->label = argv[first];
    unescape(c, argv[first + 1]);
    c->arguments = argv + first + 2;
    c->times = malloc(sizeof(double) * (size_t)rounds);
    c->faults = malloc(sizeof(double) * (size_t)rounds);
  }
  if (at < argc) argv[at] = NULL;
  if (count == 0) usage();
  if (pair_count == 0)
    for (int i = 1; i < count; ++i) pairs[pair_count][0] = i, pairs[pair_count++][1] = count;
  for (int p = 0; p < pair_count; ++p)
    if (pairs[p][0] < 1 || pairs[p][0] > count || pairs[p][1] < 1 || pairs[p][1] > count) usage();

  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) fail("no /dev/null", "paired_runs");
  for (int round = -warmup; round < rounds; ++round) {
    const int shift = (round + warmup) % count;
    for (int i = 0; i < count; ++i) run(&commands[(i + shift) % count], output_path, keep, null, round);
  }

  printf("  %-22s %10s %10s %10s %6s %7s   (%d rounds after %d warm-up)\n", "command", "median ms", "25% ms", "75% ms",
         "status", "faults", rounds, warmup);
  for (int i = 0; i < count; ++i) {
    const struct command* c = &commands[i];
    double times[rounds], faults[rounds];
    memcpy(times, c->times, sizeof times);
    memcpy(faults, c->faults, sizeof faults);
    const double middle = median(times, rounds);
    printf("  %-22s %10.3f %10.3f %10.3f %6d %7.0f\n", c->label, middle * 1e3, quartile(times, rounds, 1) * 1e3,
           quartile(times, rounds, 3) * 1e3, c->first_status, median(faults, rounds));
  }
  for (int p = 0; p < pair_count; ++p) {
    const struct command* a = &commands[pairs[p][0] - 1];
    const struct command* b = &commands[pairs[p][1] - 1];
    double ratios[rounds], differences[rounds];
    for (int r = 0; r < rounds; ++r) {
      ratios[r] = a->times[r] / b->times[r];
      differences[r] = (a->times[r] - b->times[r]) * 1e3;
    }
    const double ratio = median(ratios, rounds);
    printf("  %s / %s  ratio %.4g (quartiles %.4g to %.4g)  difference %+.3f ms\n", a->label, b->label, ratio,
           quartile(ratios, rounds, 1), quartile(ratios, rounds, 3), median(differences, rounds));
  }
  return 0;
}
