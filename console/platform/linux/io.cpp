// Standard handles, read and write requests and process exit on Linux.
// File descriptors 0, 1 and 2 stand for the three standard handles.
#include "console/platform/io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/platform/errno_mapping/windows_error.hpp"
#include "console/platform/linux/start_up_state.hpp"
#include "console/platform/process.hpp"

namespace console::platform {

namespace {

sigset_t start_up_mask;  // as the parent left it, once recorded
bool start_up_mask_recorded = false;
bool standard_descriptors_kept = false;

// Waits until a non-blocking descriptor is ready: requests are synchronous.
// Out of line, so that a request that succeeds at once, one per line written,
// sets up no frame for it.
[[gnu::noinline]] bool wait_until_ready(int fd, short events) {
  pollfd entry{fd, events, 0};
  return poll(&entry, 1, -1) >= 0 || errno == EINTR;
}

// A request that has failed with errno: made again when interrupted, or when
// it would block once the descriptor is ready; otherwise its error.
template <typename Request>
[[gnu::noinline]] Transfer request_after_failure(int fd, short events, Request request) {
  for (;;) {
    if (errno != EINTR && !((errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_ready(fd, events)))
      return {false, 0, errno_mapping::windows_error(errno)};
    const ssize_t count = request(fd);
    if (count >= 0) return {true, static_cast<std::uint32_t>(count), 0};
  }
}

}  // namespace

// The signals of a write to a closed pipe and of a write beyond the file-size
// limit stay blocked: the write fails with an error instead of ending the
// process. Blocking them hands back the parent's mask in the same request.
void mark_console_program() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGPIPE);
  sigaddset(&held, SIGXFSZ);
  start_up_mask_recorded = pthread_sigmask(SIG_BLOCK, &held, &start_up_mask) == 0;
}

bool linux_os::blocked_at_start(const sigset_t& signals) {
  if (!start_up_mask_recorded) return true;
  sigset_t both;
  sigandset(&both, &start_up_mask, &signals);
  return !sigisemptyset(&both);
}

// One request finds the closed ones: poll marks them invalid.
void linux_os::keep_standard_descriptors_closed() {
  if (standard_descriptors_kept) return;
  standard_descriptors_kept = true;
  pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (poll(standard, 3, 0) > 0)
    for (const pollfd& entry : standard)
      if ((entry.revents & POLLNVAL) != 0) open("/", O_PATH | O_CLOEXEC);
}

Handle standard_handle(StandardHandle which) {
  switch (which) {
    case StandardHandle::input: return 0;
    case StandardHandle::output: return 1;
    case StandardHandle::error: return 2;
  }
  return no_handle;
}

Transfer read(Handle handle, std::byte* buffer, std::uint32_t size) {
  const int fd = static_cast<int>(handle);
  const auto request = [buffer, size](int descriptor) { return ::read(descriptor, buffer, size); };
  const ssize_t count = request(fd);
  if (count >= 0) return {true, static_cast<std::uint32_t>(count), 0};
  return request_after_failure(fd, POLLIN, request);
}

// The C library's routine in place of this one: its return comes back to
// the caller.
std::int64_t write_once(Handle handle, const std::byte* bytes, std::uint32_t size) {
  return ::write(static_cast<int>(handle), bytes, size);
}

Transfer write_after_failure(Handle handle, const std::byte* bytes, std::uint32_t size) {
  return request_after_failure(static_cast<int>(handle), POLLOUT,
                               [bytes, size](int fd) { return ::write(fd, bytes, size); });
}

// A Linux terminal counts bytes, like every other descriptor.
bool counts_characters(Handle) { return false; }

// The exit status holds 8 bits here: a code that does not fit ends the
// process with 255, never with a status that could read as success.
void exit_process(int status) { _exit(status >= 0 && status <= 255 ? status : 255); }

}  // namespace console::platform
