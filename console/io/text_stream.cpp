#include "console/io/text_stream.hpp"

#include <algorithm>
#include <cstring>

#include "console/io/stream_buffer.hpp"
#include "console/platform/code_pages.hpp"

namespace console {

namespace {

using platform::StandardHandle;

std::uint16_t ansi_code_page_of_run = code_page_not_asked;
platform::Handle standard_handles[3] = {platform::no_handle, platform::no_handle, platform::no_handle};

// The streams until they are opened: closed, and zero in every byte, so that
// the thread's storage starts zero-filled and the program file holds no
// initial image of it for start-up to copy.
constexpr TextStream unopened{.handle = {}, .capacity = 0, .line_end = {}, .line_end_length = 0};

}  // namespace

constinit thread_local StandardStreams standard_streams{unopened, unopened, unopened, unopened, unopened};

namespace {

bool is_standard_handle(platform::Handle handle) {
  return std::find(std::begin(standard_handles), std::end(standard_handles), handle) != std::end(standard_handles);
}

// A transfer that did not write every byte at once: its outcome, and the
// code for a failed or short one. Apart, so that the transfer that did
// saves no registers for it.
[[gnu::noinline]] void end_incomplete_transfer(TextStream& stream, std::uint32_t asked, std::int64_t written) {
  const platform::Transfer result = written >= 0 ? platform::Transfer{true, static_cast<std::uint32_t>(written), 0}
                                                 : platform::write_after_failure(stream.handle, stream.buffer, asked);
  std::uint32_t count = result.ok ? result.count : 0;
  if (result.ok && count < asked && platform::counts_characters(stream.handle)) count = asked;
  if (count != asked) pending_error_code = error_code::disk_full;
}

// The bytes leave the buffer before the request is made: a fault raised as
// the request returns (a signal sent by another process) must not find them
// waiting, or the exit flush would write them a second time.
void transfer_to_os(TextStream& stream) {
  if (stream.position == 0) return;
  const auto asked = static_cast<std::uint32_t>(stream.position);
  stream.position = 0;
  const std::int64_t written = platform::write_once(stream.handle, stream.buffer, asked);
  if (written != asked) [[unlikely]]
    end_incomplete_transfer(stream, asked, written);
}

void open_stream(TextStream& stream, platform::Handle handle, StreamMode mode, StreamOperation refill) {
  stream = TextStream{};
  stream.handle = handle;
  stream.mode = mode;
  if (mode == StreamMode::output) {
    stream.transfer = transfer_to_os;
    // Only standard handles get a flush. The end calls then send at once, whereas other streams
    // wait for a full buffer or an explicit flush.
    if (is_standard_handle(handle)) stream.flush = stream.transfer;
  } else {
    stream.transfer = refill;
  }
  // open_stream only marks the code page as unknown; stream_code_page asks for it once and keeps
  // the answer.
  stream.code_page = code_page_not_asked;
}

// Copies bytes into the buffer. The items of a line are a few bytes each, for
// which a call to the library's copy costs more than the copy: up to 32 bytes
// are two overlapping copies of a fixed size, or three single bytes.
constexpr std::size_t short_copy = 32;

inline void copy_short(std::byte* to, const char* from, std::size_t count) {
  if (count >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = static_cast<std::byte>(from[0]);
    to[count / 2] = static_cast<std::byte>(from[count / 2]);
    to[count - 1] = static_cast<std::byte>(from[count - 1]);
  }
}

inline void copy_into(std::byte* to, const char* from, std::size_t count) {
  if (count > short_copy)
    std::memcpy(to, from, count);
  else
    copy_short(to, from, count);
}

// Appends bytes, transferring whenever the buffer is full and more must go
// in.
[[gnu::noinline]] void append_in_blocks(TextStream& stream, const char* bytes, std::size_t count) {
  auto free = static_cast<std::size_t>(stream.capacity - stream.position);
  while (free < count) {
    std::memcpy(stream.buffer + stream.position, bytes, free);
    bytes += free;
    count -= free;
    stream.position = stream.capacity;
    stream.transfer(stream);
    free = static_cast<std::size_t>(stream.capacity - stream.position);
  }
  copy_into(stream.buffer + stream.position, bytes, count);
  stream.position += static_cast<std::int64_t>(count);
}

inline std::size_t room(const TextStream& stream) {
  return static_cast<std::size_t>(stream.capacity - stream.position);
}

// Appends bytes; the common case, bytes that fit, is made where the item is.
inline void append_here(TextStream& stream, const char* bytes, std::size_t count) {
  if (count > room(stream)) return append_in_blocks(stream, bytes, count);
  copy_into(stream.buffer + stream.position, bytes, count);
  stream.position += static_cast<std::int64_t>(count);
}

}  // namespace

void stream_buffer::append(TextStream& stream, const char* bytes, std::size_t count) {
  append_here(stream, bytes, count);
}

void stream_buffer::append_spaces(TextStream& stream, std::int64_t count) {
  static constexpr char spaces[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    const auto part = static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof spaces));
    append_here(stream, spaces, part);
    count -= static_cast<std::int64_t>(part);
  }
}

bool stream_buffer::item_may_write(const TextStream& stream) {
  if (pending_error_code != 0) return false;
  if (stream.mode == StreamMode::output) return true;
  pending_error_code = stream.mode == StreamMode::input ? error_code::not_open_for_output : error_code::file_not_open;
  return false;
}

namespace {

using stream_buffer::append_spaces;
using stream_buffer::item_may_write;

// The common path of a write item, which each item takes in a few
// instructions, calling nothing: no code pending, the stream open for output,
// no padding, and room for `length` bytes, at most 32. Every other case takes
// the item's whole path, which checks it all again.
inline bool on_common_path(const TextStream& stream, std::int64_t width, std::size_t length) {
  return pending_error_code == 0 && stream.mode == StreamMode::output && width <= static_cast<std::int64_t>(length) &&
         length <= short_copy && length <= room(stream);
}

// Appends bytes on the common path. The position is stored first: the bytes'
// stores do not make it read again.
inline void append_short(TextStream& stream, const char* bytes, std::size_t count) {
  std::byte* const to = stream.buffer + stream.position;
  stream.position += static_cast<std::int64_t>(count);
  copy_short(to, bytes, count);
}

// A text's whole path: padded to `width`, and in blocks where the buffer has
// too little room.
[[gnu::noinline]] void write_bytes(std::int32_t width, TextStream& stream, const char* bytes, std::size_t length) {
  if (!item_may_write(stream)) return;
  if (static_cast<std::int64_t>(length) < width) append_spaces(stream, width - static_cast<std::int64_t>(length));
  append_here(stream, bytes, length);
}

inline void write_text_bytes(std::int32_t width, TextStream& stream, const char* bytes, std::size_t length) {
  if (!on_common_path(stream, width, length)) [[unlikely]]
    return write_bytes(width, stream, bytes, length);
  append_short(stream, bytes, length);
}

// An integer in decimal. A field of at most one character never pads, so
// with room for the longest decimal (20 characters) the digits are made in
// the buffer itself; otherwise the whole path makes them in a text of their
// own, padded, and appends it in blocks where the buffer has too little room.
constexpr std::size_t longest_decimal = 20;

inline bool decimal_on_common_path(const TextStream& stream, std::int32_t width) {
  return pending_error_code == 0 && stream.mode == StreamMode::output && width <= 1 && room(stream) >= longest_decimal;
}

template <typename Integer>
[[gnu::noinline]] void write_decimal(std::int32_t width, TextStream& stream, Integer value) {
  if (!item_may_write(stream)) return;
  const NumberText text = decimal(value);
  const auto length = static_cast<std::int64_t>(text.length);
  if (length < width) append_spaces(stream, width - length);
  append_in_blocks(stream, text.bytes.data(), text.length);
}

template <typename Integer>
void append_decimal(TextStream& stream, Integer value) {
  char* const start = reinterpret_cast<char*>(stream.buffer);
  stream.position = put_decimal(start + stream.position, value) - start;
}

// The end of a line's whole path.
[[gnu::noinline]] void end_line(TextStream& stream) {
  if (!item_may_write(stream)) return;
  append_here(stream, reinterpret_cast<const char*>(stream.line_end), stream.line_end_length);
  if (stream.flush != nullptr) stream.flush(stream);
}

}  // namespace

void open_standard_streams(StreamOperation refill) {
  ansi_code_page_of_run = code_page_not_asked;
  standard_handles[0] = platform::standard_handle(StandardHandle::input);
  standard_handles[1] = platform::standard_handle(StandardHandle::output);
  standard_handles[2] = platform::standard_handle(StandardHandle::error);
  open_stream(standard_streams.input, standard_handles[0], StreamMode::input, refill);
  open_stream(standard_streams.output, standard_handles[1], StreamMode::output, nullptr);
  open_stream(standard_streams.error_output, standard_handles[2], StreamMode::output, nullptr);
  open_stream(standard_streams.runtime_output, standard_handles[1], StreamMode::output, nullptr);
  open_stream(standard_streams.runtime_error, standard_handles[2], StreamMode::output, nullptr);
}

std::uint16_t system_ansi_code_page() {
  if (ansi_code_page_of_run == code_page_not_asked) ansi_code_page_of_run = platform::ansi_code_page();
  return ansi_code_page_of_run;
}

void write_text(std::int32_t width, TextStream& stream, ConstantText text) {
  write_text_bytes(width, stream, text.data(), text.size());
}

void write_text(std::int32_t width, TextStream& stream, const ShortText& text) {
  write_text_bytes(width, stream, text.view().data(), text.view().size());
}

void write_integer(std::int32_t width, TextStream& stream, std::int64_t value) {
  if (!decimal_on_common_path(stream, width)) [[unlikely]]
    return write_decimal(width, stream, value);
  append_decimal(stream, value);
}

void write_unsigned(std::int32_t width, TextStream& stream, std::uint64_t value) {
  if (!decimal_on_common_path(stream, width)) [[unlikely]]
    return write_decimal(width, stream, value);
  append_decimal(stream, value);
}

// Does not look at the pending code, so bytes buffered before a failure can still be sent here.
void end_write(TextStream& stream) {
  if (stream.flush != nullptr) stream.flush(stream);
}

// With room for the whole line-end field, all of it is copied: the bytes
// past its length are not counted, and never written out.
void end_write_line(TextStream& stream) {
  if (pending_error_code != 0 || stream.mode != StreamMode::output || room(stream) < sizeof stream.line_end)
      [[unlikely]]
    return end_line(stream);
  std::memcpy(stream.buffer + stream.position, stream.line_end, sizeof stream.line_end);
  stream.position += stream.line_end_length;
  if (stream.flush != nullptr) stream.flush(stream);
}

void flush_stream(TextStream& stream) {
  if (pending_error_code != 0) return;
  switch (stream.mode) {
    // Calls transfer rather than flush, so that a stream without a flush operation is emptied too.
    case StreamMode::output: stream.transfer(stream); break;
    case StreamMode::input: pending_error_code = error_code::not_open_for_output; break;
    case StreamMode::closed: pending_error_code = error_code::file_not_open; break;
  }
}

void flush_standard_streams() {
  for (TextStream* stream : {&standard_streams.output, &standard_streams.error_output, &standard_streams.runtime_output,
                             &standard_streams.runtime_error})
    if (stream->mode == StreamMode::output) flush_stream(*stream);
}

}  // namespace console
