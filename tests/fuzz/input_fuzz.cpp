// Fuzzes the integer reader, the number conversion and the line skip on the
// standard input stream over the fake OS. Each input is split into read
// requests as the fuzzer chooses, and every operation's value, code and
// consumed bytes are compared with a model of the reader over the whole input,
// so they cannot depend on the split.
//
// Layout of a fuzz input:
//   byte 0   stream mode: 0xFE open for output, 0xFF closed, anything else input
//   byte 1   0: the input just ends; otherwise the read request after the last
//            byte fails with read_errors[(byte - 1) % count]
//   byte 2-3 eight operations, two bits each from the low bit of byte 2:
//            0 integer reader, 1 reader into a 32-bit variable, 2 and 3 line skip
//   byte 4   number c of chunk sizes that follow
//   c bytes  chunk sizes, 1 + byte each, used in turn over the input
//   rest     the bytes of standard input
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/io/input.hpp"
#include "console/io/text_stream.hpp"
#include "console/platform/fake/fake_platform.hpp"

namespace {

using namespace console;

// Windows error numbers a failed read request may carry: every row of the
// mapping, and 109, the writer having gone.
constexpr std::uint32_t read_errors[] = {1, 5, 6, 8, 18, 19, 20, 30, 31, 32, 87, 109, 112, 145, 183, 206, 223, 998};

enum class Operation { read, read_32, skip };

struct Scenario {
  StreamMode mode = StreamMode::input;
  std::uint32_t failure = 0;
  std::vector<Operation> operations;
  std::vector<std::size_t> chunk_sizes;
  std::string_view input;
};

std::optional<Scenario> parse(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return std::nullopt;
  Scenario scenario;
  scenario.mode = data[0] == 0xFE ? StreamMode::output : data[0] == 0xFF ? StreamMode::closed : StreamMode::input;
  if (data[1] != 0) scenario.failure = read_errors[(data[1] - 1) % std::size(read_errors)];
  const unsigned bits = data[2] | (data[3] << 8);
  for (int at = 0; at < 8; ++at) {
    const unsigned code = (bits >> (2 * at)) & 3;
    scenario.operations.push_back(code == 0 ? Operation::read : code == 1 ? Operation::read_32 : Operation::skip);
  }
  std::size_t at = 5;
  for (unsigned count = data[4]; count > 0 && at < size; --count) scenario.chunk_sizes.push_back(1 + data[at++]);
  scenario.input = std::string_view(reinterpret_cast<const char*>(data + at), size - at);
  return scenario;
}

// What one operation gave: its value (or the 32-bit variable afterwards), its
// pending code and the number of input bytes consumed so far.
struct Outcome {
  std::int64_t value;
  std::uint16_t code;
  std::size_t consumed;
  bool operator==(const Outcome&) const = default;
};

// The number conversion, accumulated in 128 bits so that the limits are plain
// comparisons.
std::optional<std::int64_t> model_conversion(std::string_view token) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
  unsigned base = 10;
  if (at < token.size()) {
    switch (token[at]) {
      case '$':
      case 'X':
      case 'x': base = 16, ++at; break;
      case '%': base = 2, ++at; break;
      case '&': base = 8, ++at; break;
      case '0':
        if (at + 1 < token.size() && (token[at + 1] == 'x' || token[at + 1] == 'X')) base = 16, at += 2;
        break;
    }
  }
  if (at == token.size()) return std::nullopt;
  using Wide = unsigned __int128;
  const Wide limit = base != 10 ? Wide{std::numeric_limits<std::uint64_t>::max()}
                     : negative ? Wide{1} << 63
                                : (Wide{1} << 63) - 1;
  Wide magnitude = 0;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    const unsigned digit = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : 99;
    if (digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  const auto low = static_cast<std::uint64_t>(magnitude);
  return static_cast<std::int64_t>(negative ? 0 - low : low);
}

// The reader and the line skip over the whole input at once. The first look
// past the last byte is the read request that fails, if one does; every later
// one finds end of input.
class Model {
 public:
  explicit Model(const Scenario& scenario) : input_(scenario.input), failure_(scenario.failure) {}

  Outcome read() {
    const std::int64_t value = read_value();
    return {value, take_code(), position_};
  }

  Outcome read_32(std::int32_t variable) {
    const std::int64_t value = read_value();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      if (code_ == 0) code_ = error_code::range_check;
    } else {
      variable = static_cast<std::int32_t>(value);
    }
    return {variable, take_code(), position_};
  }

  Outcome skip() {
    skip_line();
    return {0, take_code(), position_};
  }

 private:
  bool has_byte() {
    if (position_ < input_.size()) return true;
    if (failure_ != 0 && !failure_delivered_) {
      failure_delivered_ = true;
      if (failure_ != 109) code_ = map_os_error(failure_);
    }
    return false;
  }
  unsigned char byte() const { return static_cast<unsigned char>(input_[position_]); }
  static bool is_blank(unsigned char byte) { return byte <= 32 && byte != 26; }

  std::uint16_t take_code() {
    const std::uint16_t code = code_;
    code_ = 0;
    return code;
  }

  std::int64_t read_value() {
    if (!has_byte()) return 0;
    while (is_blank(byte())) {
      ++position_;
      if (!has_byte()) return 0;
    }
    if (byte() == 26) return 0;
    const std::size_t start = position_;
    do ++position_;
    while (position_ - start < max_number_token && has_byte() && byte() > 32);
    const bool too_long = position_ - start == max_number_token && has_byte() && byte() > 32;
    const std::optional<std::int64_t> value =
        too_long ? std::nullopt : model_conversion(input_.substr(start, position_ - start));
    if (!value) code_ = error_code::invalid_input;
    return value.value_or(0);
  }

  void skip_line() {
    if (!has_byte() || byte() == 26) return;
    for (;;) {
      const unsigned char b = byte();
      ++position_;
      if (b == 10 || !has_byte() || byte() == 26) return;
      if (b == 13) {
        if (byte() == 10) ++position_;
        return;
      }
    }
  }

  std::string_view input_;
  std::uint32_t failure_;
  bool failure_delivered_ = false;
  std::size_t position_ = 0;
  std::uint16_t code_ = 0;
};

[[noreturn]] void fail(const char* what, std::size_t operation, const Outcome& got, const Outcome& expected) {
  std::fprintf(stderr, "%s at operation %zu: value %lld code %u consumed %zu, expected %lld code %u consumed %zu\n",
               what, operation, static_cast<long long>(got.value), got.code, got.consumed,
               static_cast<long long>(expected.value), expected.code, expected.consumed);
  std::abort();
}

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Runs the scenario's operations on a freshly opened standard input stream
// whose read requests deliver the input in chunks of the given sizes (all of
// it at once when there are none).
std::vector<Outcome> run(const Scenario& scenario, const std::vector<std::size_t>& chunk_sizes) {
  namespace fake = platform::fake;
  fake::reset();
  std::size_t next_size = 0;
  for (std::size_t at = 0; at < scenario.input.size();) {
    std::size_t size = chunk_sizes.empty() ? stream_buffer_size : chunk_sizes[next_size++ % chunk_sizes.size()];
    size = std::min(size, scenario.input.size() - at);
    fake::state().reads.push_back({std::string(scenario.input.substr(at, size))});
    at += size;
  }
  if (scenario.failure != 0) fake::state().reads.push_back({"", scenario.failure});
  const std::size_t scripted = scenario.input.size();

  open_standard_streams();
  pending_error_code = 0;
  TextStream& stream = standard_input();
  stream.mode = scenario.mode;

  std::vector<Outcome> outcomes;
  for (const Operation operation : scenario.operations) {
    std::int64_t value = 0;
    switch (operation) {
      case Operation::read: value = read_integer(stream); break;
      case Operation::read_32: {
        std::int32_t variable = static_cast<std::int32_t>(outcomes.size()) - 1000;
        read_integer(stream, variable);
        value = variable;
        break;
      }
      case Operation::skip: skip_line(stream); break;
    }
    require(0 <= stream.position && stream.position <= stream.end && stream.end <= stream.capacity &&
                stream.capacity == stream_buffer_size,
            "read position or data end outside the buffer");
    std::size_t undelivered = 0;
    for (const fake::ReadOutcome& pending : fake::state().reads) undelivered += pending.bytes.size();
    const std::size_t consumed = scripted - undelivered - static_cast<std::size_t>(stream.end - stream.position);
    outcomes.push_back({value, pending_error_code, consumed});
    pending_error_code = 0;
  }
  for (const std::uint32_t size : fake::state().read_sizes)
    require(size == stream_buffer_size, "a read request not for a whole buffer");
  if (scenario.mode != StreamMode::input) require(fake::state().read_sizes.empty(), "a read on a stream not for input");
  return outcomes;
}

std::vector<Outcome> model(const Scenario& scenario) {
  std::vector<Outcome> outcomes;
  if (scenario.mode != StreamMode::input) {
    const std::uint16_t code =
        scenario.mode == StreamMode::output ? error_code::not_open_for_input : error_code::file_not_open;
    for (std::size_t at = 0; at < scenario.operations.size(); ++at) outcomes.push_back({0, code, 0});
    return outcomes;
  }
  Model reader(scenario);
  for (const Operation operation : scenario.operations) {
    switch (operation) {
      case Operation::read: outcomes.push_back(reader.read()); break;
      case Operation::read_32:
        outcomes.push_back(reader.read_32(static_cast<std::int32_t>(outcomes.size()) - 1000));
        break;
      case Operation::skip: outcomes.push_back(reader.skip()); break;
    }
  }
  return outcomes;
}

// The codes one operation may leave pending.
bool allowed_code(const Scenario& scenario, Operation operation, std::uint16_t code) {
  if (scenario.mode == StreamMode::output) return code == error_code::not_open_for_input;
  if (scenario.mode == StreamMode::closed) return code == error_code::file_not_open;
  if (code == 0) return true;
  if (code == error_code::invalid_input) return operation != Operation::skip;
  if (code == error_code::range_check) return operation == Operation::read_32;
  return scenario.failure != 0 && scenario.failure != 109 && code == map_os_error(scenario.failure);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Scenario> scenario = parse(data, size);
  if (!scenario) return 0;
  const std::vector<Outcome> expected = model(*scenario);
  const std::vector<Outcome> split = run(*scenario, scenario->chunk_sizes);
  const std::vector<Outcome> whole = run(*scenario, {});
  const std::size_t end_mark = scenario->input.find('\x1a');
  for (std::size_t at = 0; at < expected.size(); ++at) {
    if (!allowed_code(*scenario, scenario->operations[at], split[at].code))
      fail("a code that cannot arise", at, split[at], expected[at]);
    if (end_mark != std::string_view::npos && split[at].consumed > end_mark)
      fail("byte 26 consumed", at, split[at], expected[at]);
    if (!(split[at] == whole[at])) fail("the split changes the outcome", at, split[at], whole[at]);
    if (!(split[at] == expected[at])) fail("not the outcome of the model", at, split[at], expected[at]);
  }
  return 0;
}
