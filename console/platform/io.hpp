// Handles, the standard handles and their read and write requests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::platform {

// An OS handle; all bits set means "no handle".
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;

// The standard handles, selected as the console API numbers them.
enum class StandardHandle : int { input = -10, output = -11, error = -12 };
Handle standard_handle(StandardHandle which);

// Outcome of one read or write request. On failure `count` is 0 and `error`
// holds a Windows error number (109 means the writer has gone: end of input).
struct Transfer {
  bool ok;
  std::uint32_t count;
  std::uint32_t error;
};
inline constexpr std::uint32_t error_broken_pipe = 109;

// One read request of at most `size` bytes. End of input is success with a
// count of 0.
Transfer read(Handle handle, std::byte* buffer, std::uint32_t size);
// A write request in two steps, so that one that succeeds returns from the
// OS's own routine straight to its caller: one frame fewer to return through
// after the kernel, where a return costs far more than its instructions.
// `write_once` makes the request once and gives the count, which may be
// short, or a number below 0 when it failed; only then, and with nothing
// asked of the OS in between, `write_after_failure` gives the outcome,
// making the request again where the failure allows it.
std::int64_t write_once(Handle handle, const std::byte* bytes, std::uint32_t size);
Transfer write_after_failure(Handle handle, const std::byte* bytes, std::uint32_t size);

// Whether a write's count on the handle counts characters, not bytes (a
// Windows console in a code page such as UTF-8): a short count from it then
// means that the whole request was written.
bool counts_characters(Handle handle);

}  // namespace console::platform
