// Linked into test builds of the programs with -Wl,--wrap=read,--wrap=write:
// every read and write request of the platform layer passes through here, is
// numbered from 1, and the ones the plan names fail.
//
//   FAULT_PLAN        comma-separated "<number>:<way>"; a way is "short" (a
//                     write takes half its bytes), "eof" (this read and every
//                     later one deliver nothing) or an errno name (EPIPE on a
//                     read also ends the input for good)
//   FAULT_READ_CHUNK  the most bytes one read request delivers
//   FAULT_TRACE       file that gets first "load <address of __wrap_read in
//                     hex>", for placing the program's code addresses in its
//                     line information, then one line per request:
//                     "<number> read|write <fd> <asked> <result> <errno name or ->"
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" ssize_t __real_read(int fd, void* buffer, size_t size);
extern "C" ssize_t __real_write(int fd, const void* bytes, size_t size);
extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size);

namespace {

struct ErrnoName {
  const char* name;
  int value;
};
constexpr ErrnoName errno_names[] = {
    {"EACCES", EACCES}, {"EAGAIN", EAGAIN}, {"EBADF", EBADF},   {"EDQUOT", EDQUOT}, {"EFAULT", EFAULT},
    {"EFBIG", EFBIG},   {"EINTR", EINTR},   {"EINVAL", EINVAL}, {"EIO", EIO},       {"EISDIR", EISDIR},
    {"ENOMEM", ENOMEM}, {"ENOSPC", ENOSPC}, {"ENXIO", ENXIO},   {"EPERM", EPERM},   {"EPIPE", EPIPE},
};

const char* errno_name(int value) {
  for (const ErrnoName& entry : errno_names)
    if (entry.value == value) return entry.name;
  return "?";
}

enum class Way { none, short_write, end_of_input, error };

struct Fault {
  long number;
  Way way;
  int error;
};

struct Plan {
  Fault faults[8] = {};
  int count = 0;
  long read_chunk = 0;
  int trace = -1;
};

Plan parse_plan() {
  Plan plan;
  if (const char* text = std::getenv("FAULT_PLAN")) {
    char copy[256];
    std::snprintf(copy, sizeof copy, "%s", text);
    for (char* item = std::strtok(copy, ","); item != nullptr && plan.count < 8; item = std::strtok(nullptr, ",")) {
      char* way = std::strchr(item, ':');
      if (way == nullptr) continue;
      *way++ = '\0';
      Fault fault{std::atol(item), Way::error, 0};
      if (std::strcmp(way, "short") == 0) {
        fault.way = Way::short_write;
      } else if (std::strcmp(way, "eof") == 0) {
        fault.way = Way::end_of_input;
      } else {
        for (const ErrnoName& entry : errno_names)
          if (std::strcmp(entry.name, way) == 0) fault.error = entry.value;
        if (fault.error == 0) std::abort();  // a misspelt plan must not pass unnoticed
      }
      plan.faults[plan.count++] = fault;
    }
  }
  if (const char* chunk = std::getenv("FAULT_READ_CHUNK")) plan.read_chunk = std::atol(chunk);
  if (const char* trace = std::getenv("FAULT_TRACE")) {
    plan.trace = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    char line[64];
    const int length =
        std::snprintf(line, sizeof line, "load %" PRIxPTR "\n", reinterpret_cast<std::uintptr_t>(&__wrap_read));
    if (plan.trace >= 0) __real_write(plan.trace, line, static_cast<size_t>(length));
  }
  return plan;
}

Plan& plan() {
  static Plan the_plan = parse_plan();
  return the_plan;
}

long requests = 0;
int input_ended_by = -1;  // -1 while input goes on; 0 for end of input, else the errno

Fault fault_for(long number) {
  for (int at = 0; at < plan().count; ++at)
    if (plan().faults[at].number == number) return plan().faults[at];
  return {number, Way::none, 0};
}

void trace(long number, const char* request, int fd, size_t asked, ssize_t result, int error) {
  if (plan().trace < 0) return;
  char line[128];
  const int length = std::snprintf(line, sizeof line, "%ld %s %d %zu %zd %s\n", number, request, fd, asked, result,
                                   result < 0 ? errno_name(error) : "-");
  __real_write(plan().trace, line, static_cast<size_t>(length));
}

ssize_t fail_with(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t size) {
  const long number = ++requests;
  const Fault fault = fault_for(number);
  if (fault.way == Way::end_of_input) input_ended_by = 0;
  if (fault.way == Way::error && fault.error == EPIPE) input_ended_by = EPIPE;
  ssize_t result;
  if (input_ended_by >= 0)
    result = input_ended_by == 0 ? 0 : fail_with(input_ended_by);
  else if (fault.way == Way::error)
    result = fail_with(fault.error);
  else if (plan().read_chunk > 0 && size > static_cast<size_t>(plan().read_chunk))
    result = __real_read(fd, buffer, static_cast<size_t>(plan().read_chunk));
  else
    result = __real_read(fd, buffer, size);
  const int error = errno;
  trace(number, "read", fd, size, result, error);
  errno = error;
  return result;
}

extern "C" ssize_t __wrap_write(int fd, const void* bytes, size_t size) {
  const long number = ++requests;
  const Fault fault = fault_for(number);
  ssize_t result;
  if (fault.way == Way::error)
    result = fail_with(fault.error);
  else
    result = __real_write(fd, bytes, fault.way == Way::short_write ? size / 2 : size);
  const int error = errno;
  trace(number, "write", fd, size, result, error);
  errno = error;
  return result;
}
