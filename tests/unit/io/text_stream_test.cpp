#include "console/io/text_stream.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "console/io/dynamic_text_write.hpp"
#include "tests/unit/console_fixture.hpp"

namespace console::testing {
namespace {

using TextStreamTest = ConsoleTest;

// A text of the given bytes built at run time, as a report's lines are.
ShortText short_text(std::string_view bytes) {
  ShortText text;
  text += bytes;
  return text;
}

TEST_F(TextStreamTest, IntegersAreWrittenInDecimalWithoutPadding) {
  const struct {
    std::int64_t value;
    const char* text;
  } rows[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {2147483648LL, "2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& row : rows) {
    os.writes.clear();
    write_integer(0, standard_output(), row.value);
    end_write(standard_output());
    EXPECT_EQ(written(output_handle), row.text) << row.value;
  }
  os.writes.clear();
  write_unsigned(0, standard_output(), std::numeric_limits<std::uint64_t>::max());
  end_write(standard_output());
  EXPECT_EQ(written(output_handle), "18446744073709551615");
}

TEST_F(TextStreamTest, FieldWidthPadsWithSpacesAndNeverCuts) {
  TextStream& out = standard_output();
  write_integer(5, out, 42);
  write_integer(2, out, -42);
  write_integer(0, out, 1);
  write_integer(-3, out, 2);
  write_text(6, out, "n = ");
  write_dynamic_text(4, out, DynamicText{"ab", code_page_ansi});
  write_dynamic_text(3, out, DynamicText{"", code_page_ansi});
  write_integer(300, out, 9);  // padding longer than the buffer
  end_write(out);
  EXPECT_EQ(written(output_handle), "   42-4212  n =   ab   " + std::string(299, ' ') + "9");
  EXPECT_EQ(pending_error_code, 0);
}

// Each statement costs one write call when it fits the buffer, 256-byte blocks
// while a longer one is appended, and no call at all when nothing waits.
TEST_F(TextStreamTest, WriteCallsPerStatement) {
  TextStream& out = standard_output();

  write_text(0, out, "n = ");
  end_write(out);
  EXPECT_EQ(os.writes.back().bytes, "n = ");

  write_integer(0, out, 7);
  write_text(0, out, " est premier");
  end_write_line(out);
  EXPECT_EQ(os.writes.back().bytes, "7 est premier\r\n");

  write_text(0, out, "Saisies incorrectes, n > m demandé");
  end_write_line(out);
  EXPECT_EQ(os.writes.back().bytes.size(), 37u);
  EXPECT_EQ(os.writes.back().bytes.substr(33), "\xC3\xA9\r\n");
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{4, 15, 37}));

  const std::string hundred(100, 'x');
  const struct {
    std::size_t bytes;
    bool line;
    std::vector<std::size_t> calls;
  } rows[] = {
      {300, true, {256, 46}}, {256, false, {256}}, {256, true, {256, 2}}, {0, false, {}}, {0, true, {2}},
  };
  for (const auto& row : rows) {
    os.writes.clear();
    for (std::size_t left = row.bytes; left > 0; left -= std::min<std::size_t>(left, 100))
      write_text(0, out, short_text(std::string_view(hundred).substr(0, std::min<std::size_t>(left, 100))));
    row.line ? end_write_line(out) : end_write(out);
    EXPECT_EQ(write_sizes(), row.calls) << row.bytes << (row.line ? " with line end" : "");
  }
}

// An integer that meets the end of the buffer, with room for it or not, or
// with room for fewer bytes than the longest integer has: the same bytes,
// and a block goes out only when the buffer is full and more must go in.
TEST_F(TextStreamTest, IntegersAtTheEndOfTheBuffer) {
  TextStream& out = standard_output();
  const std::string filler(256, 'x');
  for (int before = 226; before <= 256; ++before) {
    os.writes.clear();
    write_text(0, out, short_text(std::string_view(filler).substr(0, 128)));
    write_text(0, out, short_text(std::string_view(filler).substr(0, static_cast<std::size_t>(before - 128))));
    write_integer(0, out, std::numeric_limits<std::int64_t>::min());
    write_unsigned(1, out, 7);
    end_write(out);
    const std::size_t total = static_cast<std::size_t>(before) + 21;
    const std::vector<std::size_t> calls =
        total > 256 ? std::vector<std::size_t>{256, total - 256} : std::vector<std::size_t>{total};
    EXPECT_EQ(written(output_handle), filler.substr(0, static_cast<std::size_t>(before)) + "-92233720368547758087")
        << before;
    EXPECT_EQ(write_sizes(), calls) << before;
  }
}

// Texts of every length up to past the longest that an item copies in place
// (short texts take the constant texts' path), and line ends, where the
// buffer has room for them or not: the same bytes, and a block goes out only
// when the buffer is full and more must go in.
TEST_F(TextStreamTest, TextsAndLineEndsAtTheEndOfTheBuffer) {
  TextStream& out = standard_output();
  const std::string filler(256, 'x'), text = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
  for (std::size_t length = 0; length <= text.size(); ++length) {
    // Room for it, one byte short of it, and the line end's own edges.
    for (const std::size_t room : {std::size_t{256}, length, length - 1, std::size_t{3}, std::size_t{1}}) {
      if (room > 256) continue;
      const std::size_t before = 256 - room;
      os.writes.clear();
      write_text(0, out, short_text(std::string_view(filler).substr(0, before / 2)));
      write_text(0, out, short_text(std::string_view(filler).substr(0, before - before / 2)));
      write_text(0, out, short_text(std::string_view(text).substr(0, length)));
      end_write_line(out);
      const std::size_t total = before + length + 2;
      const std::vector<std::size_t> calls =
          total > 256 ? std::vector<std::size_t>{256, total - 256} : std::vector<std::size_t>{total};
      EXPECT_EQ(written(output_handle), filler.substr(0, before) + text.substr(0, length) + "\r\n")
          << length << " after " << before;
      EXPECT_EQ(write_sizes(), calls) << length << " after " << before;
    }
  }
  // A line end of one byte: only it is written of the line-end field.
  out.line_end[0] = 10;
  out.line_end_length = 1;
  os.writes.clear();
  write_text(0, out, "n");
  end_write_line(out);
  EXPECT_EQ(written(output_handle), "n\n");
}

TEST_F(TextStreamTest, DynamicTextIsConvertedToTheStreamCodePage) {
  TextStream& out = standard_output();  // console output code page 850, ANSI 1252

  write_text(0, out, "Factoriel = ");
  write_dynamic_text(0, out, DynamicText{"120", code_page_ansi});
  end_write_line(out);
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{17}));
  EXPECT_EQ(written(output_handle), "Factoriel = 120\r\n");
  EXPECT_EQ(os.conversions, 1);

  // UTF-8 text into a Latin-1 stream.
  os.writes.clear();
  write_dynamic_text(0, out, DynamicText{"d\xC3\xA9", 65001});
  end_write(out);
  EXPECT_EQ(written(output_handle), "d\xE9");

  // No conversion: the tag equals the stream's code page, or names no code page.
  os.writes.clear();
  write_dynamic_text(0, out, DynamicText{"\xE9", 850});
  write_dynamic_text(0, out, DynamicText{"\xC3\xA9", code_page_none});
  end_write(out);
  EXPECT_EQ(written(output_handle), "\xE9\xC3\xA9");
  EXPECT_EQ(os.conversions, 2);
}

TEST_F(TextStreamTest, ShortWriteOnACharacterCountingConsoleIsComplete) {
  const struct {
    bool counts_characters;
    std::uint16_t code;
  } rows[] = {{true, 0}, {false, 101}};
  for (const auto& row : rows) {
    os.character_consoles.clear();
    if (row.counts_characters) os.character_consoles.insert(output_handle);
    os.write_outcomes = {{3, 0}};
    pending_error_code = 0;
    write_text(0, standard_output(), "d\xC3\xA9j\xC3\xA0");
    end_write_line(standard_output());
    EXPECT_EQ(pending_error_code, row.code) << row.counts_characters;
    EXPECT_EQ(standard_output().position, 0);
  }
}

TEST_F(TextStreamTest, BytesHandedToTheOsAreNotWrittenAgainAfterAFaultAtTheRequest) {
  TextStream& out = standard_output();
  os.write_outcomes = {{-1, 0, true}};
  write_text(0, out, "n = ");
  EXPECT_THROW(end_write(out), platform::fake::Interrupted);
  flush_standard_streams();  // the exit flush after the fault's report
  EXPECT_EQ(written(output_handle), "n = ");
  EXPECT_EQ(write_sizes(), (std::vector<std::size_t>{4}));
}

TEST_F(TextStreamTest, FailedTransferDropsTheBytesAndSets101) {
  TextStream& out = standard_output();
  os.write_outcomes = {{-1, 6}};
  write_text(0, out, "n = ");
  end_write(out);
  EXPECT_EQ(pending_error_code, 101);
  EXPECT_TRUE(os.writes.empty());
  EXPECT_EQ(out.position, 0);

  // While a code is pending, items and line ends do nothing; a plain end call
  // still runs the flush, which finds nothing waiting.
  write_text(0, out, "more");
  write_integer(0, out, 5);
  end_write_line(out);
  end_write(out);
  EXPECT_EQ(out.position, 0);
  EXPECT_TRUE(os.writes.empty());
}

TEST_F(TextStreamTest, TransferFailingInsideAnItemStillAppendsTheRest) {
  os.write_outcomes = {{-1, 232}};
  write_text(0, standard_output(), short_text(std::string(200, 'a')));
  write_text(0, standard_output(), short_text(std::string(100, 'b')));
  EXPECT_EQ(pending_error_code, 101);
  EXPECT_EQ(standard_output().position, 44);
}

TEST_F(TextStreamTest, WrongModes) {
  write_text(0, standard_input(), "x");
  EXPECT_EQ(pending_error_code, 105);
  pending_error_code = 0;
  end_write_line(standard_input());
  EXPECT_EQ(pending_error_code, 105);
  pending_error_code = 0;
  flush_stream(standard_input());
  EXPECT_EQ(pending_error_code, 105);

  TextStream closed;
  pending_error_code = 0;
  write_integer(0, closed, 1);
  EXPECT_EQ(pending_error_code, 103);
  EXPECT_TRUE(os.writes.empty());
}

TEST_F(TextStreamTest, ExitFlushGoesInOrderAndStopsAtTheFirstFailure) {
  write_text(0, standard_output(), "a");
  write_text(0, error_output(), "b");
  write_text(0, runtime_output(), "c");
  write_text(0, runtime_error_output(), "d");
  flush_standard_streams();
  ASSERT_EQ(os.writes.size(), 4u);
  EXPECT_EQ(os.writes[0].handle, output_handle);
  EXPECT_EQ(os.writes[1].handle, error_handle);
  EXPECT_EQ(os.writes[2].handle, output_handle);
  EXPECT_EQ(os.writes[3].bytes, "d");

  os.writes.clear();
  write_text(0, standard_output(), "a");
  write_text(0, error_output(), "b");
  os.write_outcomes = {{0, 0}};
  flush_standard_streams();
  EXPECT_EQ(pending_error_code, 101);
  EXPECT_EQ(os.writes.size(), 1u);  // the short one; standard error is not flushed
  EXPECT_EQ(error_output().position, 1);
}

}  // namespace
}  // namespace console::testing
