// Integer input on the standard input stream: the integer reader, the line
// skip, the number conversion and the OS-error mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/io/text_stream.hpp"

namespace console {

inline constexpr std::size_t max_number_token = 255;

// The refill of an input stream: one read request for a whole buffer.
void refill(TextStream& stream);

// The five standard streams, opened with this refill for the input stream.
inline void open_standard_streams() { open_standard_streams(refill); }

// Skips blanks and line ends, collects one number token and converts it.
// Gives 0 at end of input, at byte 26 and on any failure.
std::int64_t read_integer(TextStream& stream);

// Reads into a 32-bit variable: a value outside its range sets the range-check
// code and leaves the variable as it was.
void read_integer(TextStream& stream, std::int32_t& variable);

// Discards input through the next line end (LF, CR LF or CR).
void skip_line(TextStream& stream);

// The conversion of a number token: optional sign, optional base prefix
// ($ x X 0x 0X hexadecimal, % binary, & octal), digits. Empty when malformed.
std::optional<std::int64_t> convert_number(std::string_view token);

// The pending error code for a Windows error number of a failed request.
std::uint16_t map_os_error(std::uint32_t os_error);

}  // namespace console
