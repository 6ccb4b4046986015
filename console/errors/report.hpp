// The report writer: the first line and the back-trace lines of the exit
// report, the hardware-fault report and the exception report. Written with
// the stream operations and no checks.
#pragma once

#include <cstdint>
#include <span>

#include "console/errors/backtrace.hpp"
#include "console/errors/exception_object.hpp"
#include "console/io/text_stream.hpp"

namespace console {

// Where a report places its error: the line of `address`, then a line for
// each caller, outwards.
struct ReportTrace {
  std::uintptr_t address;
  CodeAddress kind;
  std::span<const std::uintptr_t> callers;
};

// "Runtime error C at $A", the back-trace lines and an empty line.
void write_runtime_error_report(TextStream& stream, std::int32_t code, const ReportTrace& trace);

// "An unhandled exception occurred at $A:", "Class: message", the back-trace
// lines and an empty line.
void write_exception_report(TextStream& stream, const ExceptionObject& object, const ReportTrace& trace);

}  // namespace console
