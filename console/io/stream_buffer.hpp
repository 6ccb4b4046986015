// The buffer side of the write items, which the items of text_stream.cpp and
// the dynamic-text item share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

struct TextStream;

namespace stream_buffer {

// The start of every write item: nothing while a code is pending, and only
// on a stream open for output.
bool item_may_write(const TextStream& stream);

// Appends bytes, transferring whenever the buffer is full and more must go
// in; and `count` spaces the same way.
void append(TextStream& stream, const char* bytes, std::size_t count);
void append_spaces(TextStream& stream, std::int64_t count);

}  // namespace stream_buffer

}  // namespace console
