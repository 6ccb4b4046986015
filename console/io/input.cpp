/*
 * Reads integers and skips lines on a buffered stream, one byte at a time. read_integer gathers a
 * token through consume and hands it to convert_number, while skip_line walks the same buffer to
 * the next line end. Both refill an empty buffer before looking at it, so a buffer still empty
 * afterwards means end of input or a failed read. Failures go to the pending error code, which
 * makes later reads return at once.
 */
#include "console/io/input.hpp"

#include <limits>

#include "console/platform/io.hpp"

namespace console {

namespace {

constexpr std::byte end_of_input_mark{26};

bool is_empty(const TextStream& stream) { return stream.position >= stream.end; }
std::byte current(const TextStream& stream) { return stream.buffer[stream.position]; }
bool is_blank(std::byte byte) { return byte <= std::byte{32} && byte != end_of_input_mark; }

// Consumes the current byte and refills at once if that emptied the buffer.
// Every refill goes through the stream's transfer, the refill it was opened
// with.
void consume(TextStream& stream) {
  ++stream.position;
  if (is_empty(stream)) stream.transfer(stream);
}

// Whether the stream may be read; sets 104 or 103 when it may not.
bool may_read(const TextStream& stream) {
  if (stream.mode == StreamMode::input) return true;
  pending_error_code = stream.mode == StreamMode::output ? error_code::not_open_for_input : error_code::file_not_open;
  return false;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Larger than every base, so the digit test in convert_number refuses the character.
  return 99;
}

}  // namespace

void refill(TextStream& stream) {
  const platform::Transfer result =
      platform::read(stream.handle, stream.buffer, static_cast<std::uint32_t>(stream.capacity));
  // A broken pipe means the writer has closed its end, so it counts as end of input and sets no
  // code.
  if (!result.ok && result.error != platform::error_broken_pipe) pending_error_code = map_os_error(result.error);
  stream.end = result.ok ? result.count : 0;
  stream.position = 0;
}

std::uint16_t map_os_error(std::uint32_t os_error) {
  if (os_error >= 1 && os_error <= 18) return static_cast<std::uint16_t>(os_error);
  // Moves 19 to 31 onto 150 to 162.
  if (os_error >= 19 && os_error <= 31) return static_cast<std::uint16_t>(os_error + 131);
  switch (os_error) {
    case 32:
    case 145:
    case 183: return 5;
    case 112: return error_code::disk_full;
    case 206: return 3;
    default: return static_cast<std::uint16_t>(os_error);
  }
}

std::optional<std::int64_t> convert_number(std::string_view token) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
  unsigned base = 10;
  if (at < token.size()) {
    const char c = token[at];
    if (c == '$' || c == 'X' || c == 'x')
      base = 16, ++at;
    else if (c == '%')
      base = 2, ++at;
    else if (c == '&')
      base = 8, ++at;
    else if (c == '0' && at + 1 < token.size() && (token[at + 1] == 'x' || token[at + 1] == 'X'))
      base = 16, at += 2;
  }
  if (at == token.size()) return std::nullopt;
  // Decimal must fit the signed range, with one more allowed below zero. Other bases may fill all
  // 64 bits, so $FFFFFFFFFFFFFFFF gives -1.
  const std::uint64_t limit = base != 10 ? std::numeric_limits<std::uint64_t>::max()
                              : negative ? std::uint64_t{1} << 63
                                         : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (; at < token.size(); ++at) {
    const auto digit = static_cast<unsigned>(digit_value(token[at]));
    if (digit >= base) return std::nullopt;
    // Tests before multiplying, so nothing wraps. With the positive decimal limit
    // 9223372036854775807 and magnitude 922337203685477580, digit 7 passes and digit 8 is refused.
    // The digit must already be below the base, or the subtraction could wrap.
    if (magnitude > (limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  // Negated while unsigned, so that a magnitude of 2^63 becomes the lowest value without signed
  // overflow.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

std::int64_t read_integer(TextStream& stream) {
  if (pending_error_code != 0) return 0;
  if (!may_read(stream)) return 0;
  if (is_empty(stream)) {
    stream.transfer(stream);
    if (pending_error_code != 0) return 0;
  }
  while (!is_empty(stream) && is_blank(current(stream))) consume(stream);
  if (is_empty(stream) || current(stream) == end_of_input_mark) return 0;

  char token[max_number_token];
  std::size_t length = 0;
  // The first byte is known not to be blank. Byte 26 also ends a token, being below 33, and stays
  // unread.
  do {
    token[length++] = static_cast<char>(current(stream));
    consume(stream);
  } while (length < max_number_token && !is_empty(stream) && current(stream) > std::byte{32});

  // A token still going on after its 255th byte is malformed, not cut in two.
  const bool too_long = length == max_number_token && !is_empty(stream) && current(stream) > std::byte{32};
  const std::optional<std::int64_t> value = too_long ? std::nullopt : convert_number(std::string_view(token, length));
  if (!value) {
    pending_error_code = error_code::invalid_input;
    return 0;
  }
  return *value;
}

void read_integer(TextStream& stream, std::int32_t& variable) {
  const std::int64_t value = read_integer(stream);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    // A refill that failed just after the token may have set a code already; that one is kept.
    if (pending_error_code == 0) pending_error_code = error_code::range_check;
    return;
  }
  variable = static_cast<std::int32_t>(value);
}

void skip_line(TextStream& stream) {
  if (pending_error_code != 0) return;
  if (!may_read(stream)) return;
  if (is_empty(stream)) {
    stream.transfer(stream);
    if (pending_error_code != 0) return;
  }
  if (is_empty(stream) || current(stream) == end_of_input_mark) return;
  for (;;) {
    const std::byte byte = current(stream);
    // Moves on without refilling, unlike consume, so a line feed at the buffer's end returns
    // without waiting for more input.
    ++stream.position;
    if (byte == std::byte{10}) return;
    if (is_empty(stream)) {
      stream.transfer(stream);
      if (is_empty(stream)) return;
    }
    if (current(stream) == end_of_input_mark) return;
    // The refill above has made the next byte visible even when CR was the buffer's last, so a CR
    // LF split across two reads is still taken as one line end.
    if (byte == std::byte{13}) {
      if (current(stream) == std::byte{10}) ++stream.position;
      return;
    }
  }
}

}  // namespace console
