// Standard handles, read and write requests and process exit under WASI.
// File descriptors 0, 1 and 2 stand for the three standard handles; the host
// fails the requests on those that were closed when the run began.
#include "console/platform/io.hpp"

#include <wasi/api.h>

#include "console/platform/errno_mapping/windows_error.hpp"
#include "console/platform/process.hpp"

namespace console::platform {

namespace {

__wasi_errno_t last_write_error = 0;  // of the last write request that failed

}  // namespace

// Nothing to mark: the host makes a write to a closed pipe fail, and keeps
// the closed standard descriptors closed.
void mark_console_program() {}

Handle standard_handle(StandardHandle which) {
  switch (which) {
    case StandardHandle::input: return 0;
    case StandardHandle::output: return 1;
    case StandardHandle::error: return 2;
  }
  return no_handle;
}

Transfer read(Handle handle, std::byte* buffer, std::uint32_t size) {
  const __wasi_iovec_t part{reinterpret_cast<std::uint8_t*>(buffer), size};
  __wasi_size_t count = 0;
  const __wasi_errno_t error = __wasi_fd_read(static_cast<__wasi_fd_t>(handle), &part, 1, &count);
  if (error != 0) return {false, 0, errno_mapping::windows_error(error)};
  return {true, count, 0};
}

std::int64_t write_once(Handle handle, const std::byte* bytes, std::uint32_t size) {
  const __wasi_ciovec_t part{reinterpret_cast<const std::uint8_t*>(bytes), size};
  __wasi_size_t count = 0;
  const __wasi_errno_t error = __wasi_fd_write(static_cast<__wasi_fd_t>(handle), &part, 1, &count);
  if (error == 0) return count;
  last_write_error = error;
  return -1;
}

// The host's requests are synchronous and never interrupted: a failure is
// final.
Transfer write_after_failure(Handle, const std::byte*, std::uint32_t) {
  return {false, 0, errno_mapping::windows_error(last_write_error)};
}

bool counts_characters(Handle) { return false; }

// The exit status holds 8 bits, as on Linux: a code that does not fit ends
// the process with 255.
void exit_process(int status) { __wasi_proc_exit(status >= 0 && status <= 255 ? status : 255); }

}  // namespace console::platform
