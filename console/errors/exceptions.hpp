// Run-time errors as exceptions: exception objects, the conversion of
// run-time errors and faults into them, their raising and the report of an
// exception that reaches the start-up wrapper.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/errors/active_exception.hpp"
#include "console/errors/exception_object.hpp"

namespace console {

// A new exception object, never released (the process ends soon after).
// Not from a fault handler: it takes memory.
ExceptionObject* make_exception_object(std::string_view class_name, std::string_view message, std::int32_t code = 0);

// Installs the conversion: from now on every run-time error, from a check or
// a hardware fault, is raised as an exception object.
void install_exception_conversion();

// The object for a run-time error code: a pre-made one, a row of the
// conversion table, or an "EInOutError" (which also clears the pending error
// code).
ExceptionObject* exception_for_runtime_error(std::int32_t code);

// The object for a classified fault, from the conversion table or else an
// "EExternalException" naming the OS's code for the fault. It takes no
// memory: each call fills the same object again.
const ExceptionObject* exception_for_fault(std::int32_t code, std::uint32_t os_code);

// Raises `object` as a run-time exception attributed to the caller's return
// point; the start-up wrapper reports it.
[[noreturn]] void raise_exception(ExceptionObject* object);

// On the run-time error stream; a failing write leaves the rest undone.
void write_unhandled_exception_report(const ActiveException& exception);

}  // namespace console
