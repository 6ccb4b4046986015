// The first lines of the reports, written once for every unit test that
// reads a report: "Runtime error <code> at $<address>" (the exit report and
// the hardware-fault report) and "An unhandled exception occurred at
// $<address>:" (the exception report), each with its line end.
#pragma once

#include <string>
#include <string_view>

namespace console::testing {

inline constexpr std::string_view error_header_start = "Runtime error ";
inline constexpr std::string_view exception_header_start = "An unhandled exception occurred at $";

// What precedes the address in the report of run-time error `code`.
inline std::string error_header_prefix(long long code) {
  return std::string(error_header_start) + std::to_string(code) + " at $";
}
inline std::string error_header(long long code, std::string_view address) {
  return error_header_prefix(code) + std::string(address) + "\r\n";
}
inline std::string exception_header(std::string_view address) {
  return std::string(exception_header_start) + std::string(address) + ":\r\n";
}

}  // namespace console::testing
