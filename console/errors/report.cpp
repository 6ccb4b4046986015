/*
 * Writes the two kinds of error report as plain stream items, each a heading followed by the
 * shared back-trace. Addresses are first built as hexadecimal in a short text, and width 0
 * throughout means no padding.
 */
#include "console/errors/report.hpp"

namespace console {

namespace {

void write_line(TextStream& stream, const ShortText& text) {
  write_text(0, stream, text);
  end_write_line(stream);
}

void write_trace(TextStream& stream, const ReportTrace& trace) {
  write_line(stream, backtrace_line(trace.address, trace.kind));
  // The given kind belongs to the error's own address; the callers take the one-argument form.
  // Without callers the trace is one line and the empty line.
  for (const std::uintptr_t caller : trace.callers) write_line(stream, backtrace_line(caller));
  end_write_line(stream);
}

}  // namespace

void write_runtime_error_report(TextStream& stream, std::int32_t code, const ReportTrace& trace) {
  write_text(0, stream, "Runtime error ");
  write_integer(0, stream, code);
  write_text(0, stream, " at $");
  ShortText address;
  append_hex(address, trace.address);
  write_line(stream, address);
  write_trace(stream, trace);
}

void write_exception_report(TextStream& stream, const ExceptionObject& object, const ReportTrace& trace) {
  write_text(0, stream, "An unhandled exception occurred at $");
  ShortText address;
  append_hex(address, trace.address);
  address += ':';
  write_line(stream, address);
  write_text(0, stream, object.class_name);
  write_text(0, stream, ": ");
  write_line(stream, object.message.text());
  write_trace(stream, trace);
}

}  // namespace console
