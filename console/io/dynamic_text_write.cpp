/*
 * Writes a text of any code page to a stream, padding it on the left and converting only when the
 * two code pages differ. The conversion goes through UTF-16 in temporary memory, and the result
 * joins the stream's buffer like any other item.
 */
#include "console/io/dynamic_text_write.hpp"

#include <memory>

#include "console/io/stream_buffer.hpp"
#include "console/platform/code_pages.hpp"

namespace console {

namespace {

using stream_buffer::append;

std::uint16_t stream_code_page(TextStream& stream) {
  // Asked at the stream's first non-empty dynamic text, then kept in the stream.
  if (stream.code_page == code_page_not_asked)
    stream.code_page =
        stream.mode == StreamMode::output ? platform::console_output_code_page() : platform::console_input_code_page();
  return stream.code_page;
}

std::uint16_t resolve_code_page(std::uint16_t tag) {
  if (tag == code_page_ansi) return system_ansi_code_page();
  if (tag == code_page_oem) return platform::oem_code_page();
  return tag;
}

void append_converted(TextStream& stream, const DynamicText& text, std::uint16_t from, std::uint16_t to) {
  const char* bytes = text.bytes.data();
  const std::size_t length = text.bytes.size();
  // Each direction is called twice, first without a buffer to learn the length, then to fill
  // memory of that size. A length of zero ends the item with nothing appended.
  const std::size_t wide_length = platform::multibyte_to_wide(from, bytes, length, nullptr, 0);
  if (wide_length == 0) return;
  const auto wide = std::make_unique<char16_t[]>(wide_length);
  platform::multibyte_to_wide(from, bytes, length, wide.get(), wide_length);
  const std::size_t converted_length = platform::wide_to_multibyte(to, wide.get(), wide_length, nullptr, 0);
  if (converted_length == 0) return;
  const auto converted = std::make_unique<char[]>(converted_length);
  const std::size_t written =
      platform::wide_to_multibyte(to, wide.get(), wide_length, converted.get(), converted_length);
  append(stream, converted.get(), written);
}

}  // namespace

void write_dynamic_text(std::int32_t width, TextStream& stream, const DynamicText& text) {
  if (!stream_buffer::item_may_write(stream)) return;
  const auto length = static_cast<std::int32_t>(text.bytes.size());
  // The width counts bytes before conversion: width 5 with 3 bytes gives 2 spaces. An empty text
  // still gets its padding.
  if (length < width) stream_buffer::append_spaces(stream, std::int64_t{width} - length);
  if (length == 0) return;
  const std::uint16_t tag = resolve_code_page(text.code_page);
  const std::uint16_t code_page = stream_code_page(stream);
  const std::uint16_t target = resolve_code_page(code_page);
  if (tag == code_page || tag == target || tag == code_page_none)
    append(stream, text.bytes.data(), text.bytes.size());
  else
    append_converted(stream, text, tag, target);
}

}  // namespace console
