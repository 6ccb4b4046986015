/*
 * Runs the integer reader, the line skip, and the conversion of tokens and OS errors, with input
 * scripted through the fake platform. A test queues read outcomes, calls the readers on standard
 * input, then checks the value, the pending error code and the requests made. The stream, the fake
 * and the pending code keep their state between calls, so cases that follow one another start over
 * or clear the code: while one is pending, the readers make no request.
 */
#include "console/io/input.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "tests/unit/console_fixture.hpp"

namespace console::testing {
namespace {

using InputTest = ConsoleTest;

// Decimal tokens must fit the signed 64-bit range, while the other bases fill 64 bits as a
// pattern: $FFFFFFFFFFFFFFFF is -1, and a minus sign before it gives 1. A value that needs a 65th
// bit is refused.
TEST(NumberConversion, Tokens) {
  constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
  const struct {
    std::string token;
    std::optional<std::int64_t> value;
  } rows[] = {
      {"42", 42},
      {"-7", -7},
      {"+7", 7},
      {"-0", 0},
      {"0012", 12},
      {"$1F", 31},
      {"x1F", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"+$1F", 31},
      {"%101", 5},
      {"&17", 15},
      {"9223372036854775807", max64},
      {"-9223372036854775808", min64},
      {"2147483648", 2147483648LL},
      {"$7FFFFFFFFFFFFFFF", max64},
      {"$8000000000000000", min64},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"-$1", -1},
      {"-$FFFFFFFFFFFFFFFF", 1},
      {"%" + std::string(64, '1'), -1},
      {"&1777777777777777777777", -1},
      {"&8", std::nullopt},
      {"12abc", std::nullopt},
      {"1A", std::nullopt},
      {"1e3", std::nullopt},
      {"12.5", std::nullopt},
      {"1_000", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"%", std::nullopt},
      {"&", std::nullopt},
      {"0x", std::nullopt},
      {"--5", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"$-1", std::nullopt},
      {"00x10", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"1" + std::string(29, '0'), std::nullopt},
      {"$10000000000000000", std::nullopt},
      {"%" + std::string(65, '1'), std::nullopt},
      {"\xC2\xA0"
       "5",
       std::nullopt},
      {"%2", std::nullopt},
      {"&9", std::nullopt},
      {"$G", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(convert_number(row.token), row.value) << row.token;
}

// An error number wider than 16 bits is cut to its low 16, so 0x12345 gives 0x2345.
TEST(OsErrorMapping, Table) {
  const struct {
    std::uint32_t os_error;
    std::uint16_t code;
  } rows[] = {{1, 1},     {6, 6},   {18, 18}, {19, 150}, {20, 151},  {31, 162},         {32, 5},
              {112, 101}, {145, 5}, {183, 5}, {206, 3},  {995, 995}, {0x12345, 0x2345}, {87, 87}};
  for (const auto& row : rows) EXPECT_EQ(map_os_error(row.os_error), row.code) << row.os_error;
}

// Fresh standard streams over the given read requests, with no code pending.
void start_over(std::deque<platform::fake::ReadOutcome> reads) {
  platform::fake::reset();
  open_standard_streams();
  // A code left by the case before would make the next read return 0 without a request.
  pending_error_code = 0;
  platform::fake::state().reads = std::move(reads);
}

struct ReadRow {
  std::string input;
  std::int64_t value;
  std::uint16_t code;
};

// One integer reader call on a fresh stream, the input delivered in requests
// of `chunk` bytes (0: all at once, as far as 256 bytes go).
ReadRow read_once(const std::string& input, std::size_t chunk) {
  std::deque<platform::fake::ReadOutcome> reads;
  // Zero needs its own branch because the loop below would not advance. Empty input queues one
  // empty outcome here and none there, and both must read as end of input.
  if (chunk == 0) {
    reads.push_back({input});
  } else {
    for (std::size_t at = 0; at < input.size(); at += chunk) reads.push_back({input.substr(at, chunk)});
  }
  start_over(std::move(reads));
  const std::int64_t value = read_integer(standard_input());
  return {input, value, pending_error_code};
}

TEST_F(InputTest, IntegerReaderDoesNotDependOnHowInputIsSplit) {
  const std::string crlf = "\r\n";
  // The two long rows mark the token limit: 250 zeros and 12345 make 255 characters and convert,
  // while 255 zeros and a 5 make 256 and give 106. The zero-byte row passes its length, since a
  // plain literal would stop at that byte.
  const ReadRow rows[] = {
      {"  42" + crlf, 42, 0},
      {"-7" + crlf, -7, 0},
      {"12abc" + crlf, 0, 106},
      {"12 abc" + crlf, 12, 0},
      {std::string("5\0", 2) + crlf, 5, 0},
      {"\t5" + crlf, 5, 0},
      {std::string(255, '0') + "5" + crlf, 0, 106},
      {std::string(250, '0') + "12345" + crlf, 12345, 0},
      {"", 0, 0},
      {crlf + crlf + "   \t" + crlf, 0, 0},
      {crlf + crlf + "7" + crlf, 7, 0},
      {"42", 42, 0},
      {"\x1A"
       "5" +
           crlf,
       0, 0},
      {" \x1A"
       "5" +
           crlf,
       0, 0},
      {"7\x1A", 7, 0},
      {"\r\r\n\n8\r", 8, 0},
      {"\x7F", 0, 106},
  };
  // Chunks of one byte put a request boundary between every two bytes, including CR and LF; chunks
  // of 100 split the longest tokens twice.
  for (const ReadRow& row : rows)
    for (std::size_t chunk : {0u, 1u, 2u, 3u, 7u, 100u}) {
      const ReadRow got = read_once(row.input, chunk);
      EXPECT_EQ(got.value, row.value) << "input of " << row.input.size() << " bytes, chunk " << chunk;
      EXPECT_EQ(got.code, row.code) << "input of " << row.input.size() << " bytes, chunk " << chunk;
    }
}

TEST_F(InputTest, RefillComesAtOnceAfterTheLastBufferedByte) {
  os.reads = {{"42\r\n"}};
  EXPECT_EQ(read_integer(standard_input()), 42);
  EXPECT_EQ(os.read_sizes, (std::vector<std::uint32_t>{256}));  // CR LF still buffered
  skip_line(standard_input());
  EXPECT_EQ(os.read_sizes.size(), 1u);  // the LF ends the line without a request

  os.read_sizes.clear();
  os.reads = {{"42"}, {"\r\n"}};
  EXPECT_EQ(read_integer(standard_input()), 42);
  EXPECT_EQ(os.read_sizes.size(), 2u);  // the token's last byte emptied the buffer

  // A line skip that consumed a CR as the last byte looks for an LF.
  start_over({{"x\r"}, {"\n7\r\n"}});
  skip_line(standard_input());
  // Checked before the next read, which would pass over a leftover LF and give 7 either way.
  EXPECT_EQ(os.read_sizes.size(), 2u);
  EXPECT_EQ(read_integer(standard_input()), 7);
}

TEST_F(InputTest, SequencesOfReadsAndLineSkips) {
  const struct {
    std::string input;
    std::int64_t first, second;
  } rows[] = {
      {"10 3\r\n7\r\n", 10, 7},
      {"12\r34\r\n", 12, 34},
      {"5\n6\n", 5, 6},
      {"5\n\r6\r\n", 5, 6},
      {"7\x1A"
       "9\r\n",
       7, 0},
  };
  // The first skip drops the unread " 3" of the first row. A lone CR or a lone LF also ends a
  // line, and byte 26 ends the input, so the 9 behind it is not reached.
  for (const auto& row : rows) {
    start_over({{row.input}});
    EXPECT_EQ(read_integer(standard_input()), row.first) << row.input;
    skip_line(standard_input());
    EXPECT_EQ(read_integer(standard_input()), row.second) << row.input;
    skip_line(standard_input());
    EXPECT_EQ(pending_error_code, 0);
  }
}

TEST_F(InputTest, EndOfRunPauseTakesABufferedLineWithoutWaiting) {
  os.reads = {{"5\r\n\r\n"}};
  EXPECT_EQ(read_integer(standard_input()), 5);
  skip_line(standard_input());
  skip_line(standard_input());
  EXPECT_EQ(os.read_sizes.size(), 1u);
  EXPECT_EQ(standard_input().position, standard_input().end);
}

// If LF CR counted as one line end, the second skip would drop the line with the 6 and the read
// would give 0.
TEST_F(InputTest, LineEndAfterCrAloneIsAnEmptyLineToTheNextSkip) {
  os.reads = {{"5\n\r6\r\n"}};
  read_integer(standard_input());
  skip_line(standard_input());  // the LF
  skip_line(standard_input());  // the lone CR
  EXPECT_EQ(read_integer(standard_input()), 6);
}

TEST_F(InputTest, ByteTwentySixIsNeverConsumed) {
  os.reads = {
      {"\x1A"
       "42\r\n"}};
  // Each round stops in front of the byte, so it stays buffered and the later rounds need no new
  // request.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read_integer(standard_input()), 0);
    skip_line(standard_input());
  }
  EXPECT_EQ(standard_input().position, 0);
  EXPECT_EQ(os.read_sizes.size(), 1u);
}

TEST_F(InputTest, FailedReadRequests) {
  const struct {
    std::uint32_t os_error;
    std::uint16_t code;
  } rows[] = {{6, 6}, {20, 151}, {32, 5}, {109, 0}};
  // Error 109 counts as end of input and leaves no code.
  for (const auto& row : rows) {
    start_over({{"", row.os_error}});
    EXPECT_EQ(read_integer(standard_input()), 0);
    EXPECT_EQ(pending_error_code, row.code) << row.os_error;
  }

  // Inside the token: the part collected so far is delivered, the code stays.
  start_over({{"12"}, {"", 5}});
  EXPECT_EQ(read_integer(standard_input()), 12);
  EXPECT_EQ(pending_error_code, 5);

  // The line skip ends on a failed request with its code.
  pending_error_code = 0;
  // The 5 had to be cleared first, or the skip would do nothing. "ab" has no line end, which
  // forces the second request.
  os.reads = {{"ab"}, {"", 6}};
  skip_line(standard_input());
  EXPECT_EQ(pending_error_code, 6);
}

TEST_F(InputTest, PendingCodeAndWrongModes) {
  os.reads = {{"5\r\n"}};
  pending_error_code = 101;
  EXPECT_EQ(read_integer(standard_input()), 0);
  skip_line(standard_input());
  EXPECT_TRUE(os.read_sizes.empty());

  pending_error_code = 0;
  read_integer(standard_output());
  EXPECT_EQ(pending_error_code, 104);
  TextStream closed;
  pending_error_code = 0;
  skip_line(closed);
  EXPECT_EQ(pending_error_code, 103);
}

TEST_F(InputTest, ThirtyTwoBitVariablesTakeOnlyValuesInTheirRange) {
  const struct {
    std::string input;
    std::int32_t value;
    std::uint16_t code;
  } rows[] = {
      {"2147483647", 2147483647, 0}, {"-2147483648", -2147483647 - 1, 0},
      {"$FFFFFFFFFFFFFFFF", -1, 0},  {"2147483648", 99, 201},
      {"4294967303", 99, 201},       {"$80000000", 99, 201},
      {"-2147483649", 99, 201},      {"abc", 0, 106},
  };
  // The variable starts at 99 to show whether it was stored to: out of range leaves it alone with
  // 201, a malformed token stores 0 with 106. 4294967303 is 2^32 + 7, so cutting it to 32 bits
  // would pass it off as 7.
  for (const auto& row : rows) {
    start_over({{row.input + "\r\n"}});
    std::int32_t variable = 99;
    read_integer(standard_input(), variable);
    EXPECT_EQ(variable, row.value) << row.input;
    EXPECT_EQ(pending_error_code, row.code) << row.input;
  }
}

}  // namespace
}  // namespace console::testing
