// Text streams over the OS handles: the stream record, the five standard
// streams of the calling thread, write items (the dynamic text's in
// dynamic_text_write.hpp), end calls and flushes.
// Operations return nothing; a failure sets the pending error code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/io/pending_error.hpp"
#include "console/platform/io.hpp"
#include "console/text/text.hpp"

namespace console {

enum class StreamMode : std::uint8_t { closed, input, output };

struct TextStream;
using StreamOperation = void (*)(TextStream&);

inline constexpr std::int64_t stream_buffer_size = 256;

// The code pages are asked for when a dynamic text first needs them, not when
// the streams open: on Linux asking loads the user's locale, which costs more
// than the rest of a short run. Nothing changes them during a run.
inline constexpr std::uint16_t code_page_not_asked = code_page_none;

struct TextStream {
  platform::Handle handle = platform::no_handle;
  StreamMode mode = StreamMode::closed;
  std::int64_t capacity = stream_buffer_size;
  std::int64_t position = 0;  // output: bytes waiting; input: read position
  std::int64_t end = 0;       // input: number of valid bytes
  StreamOperation transfer = nullptr;
  StreamOperation flush = nullptr;
  std::uint8_t line_end[3] = {13, 10, 0};
  std::uint8_t line_end_length = 2;
  std::byte buffer[stream_buffer_size] = {};
  std::uint16_t code_page = 0;
};

// Opens the five standard streams; the input stream refills with `refill`.
void open_standard_streams(StreamOperation refill);
std::uint16_t system_ansi_code_page();

// The standard streams of the calling thread, closed until opened. Reached
// in place: a program names one for every item it writes.
struct StandardStreams {
  TextStream input, output, error_output, runtime_output, runtime_error;
};
extern constinit thread_local StandardStreams standard_streams;

inline TextStream& standard_input() { return standard_streams.input; }
inline TextStream& standard_output() { return standard_streams.output; }
inline TextStream& error_output() { return standard_streams.error_output; }
inline TextStream& runtime_output() { return standard_streams.runtime_output; }
inline TextStream& runtime_error_output() { return standard_streams.runtime_error; }

void write_text(std::int32_t width, TextStream& stream, ConstantText text);
// The same item for a text of at most 255 bytes built at run time.
void write_text(std::int32_t width, TextStream& stream, const ShortText& text);
void write_integer(std::int32_t width, TextStream& stream, std::int64_t value);
void write_unsigned(std::int32_t width, TextStream& stream, std::uint64_t value);
void end_write(TextStream& stream);
void end_write_line(TextStream& stream);

void flush_stream(TextStream& stream);
// The exit flush: standard output, error output, run-time output, run-time error.
void flush_standard_streams();

}  // namespace console
