// The calling thread's pending error code, set by a failing console operation
// and taken by the pending-error check. 0 means none.
#pragma once

#include <cstdint>

namespace console {

inline thread_local std::uint16_t pending_error_code = 0;

// Codes the console operations set.
namespace error_code {
inline constexpr std::uint16_t disk_full = 101;  // failed or short transfer
inline constexpr std::uint16_t file_not_open = 103;
inline constexpr std::uint16_t not_open_for_input = 104;
inline constexpr std::uint16_t not_open_for_output = 105;
inline constexpr std::uint16_t invalid_input = 106;  // malformed number
inline constexpr std::uint16_t range_check = 201;    // value outside its variable's range
}  // namespace error_code

}  // namespace console
