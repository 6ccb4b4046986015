/*
 * Marks the active exception as raised, lets an installed unwinder carry it off, and otherwise
 * reports it at once and halts with the exception's own exit status.
 */
#include "console/errors/raise.hpp"

#include "console/errors/active_exception.hpp"
#include "console/errors/runtime_error.hpp"

namespace console {

namespace {

RaiseUnwinder unwinder = nullptr;

}  // namespace

void raise_active_exception() {
  mark_active_exception_raised();
  if (unwinder != nullptr) unwinder();
  report_active_exception();
}

void install_raise_unwinder(RaiseUnwinder replacement) { unwinder = replacement; }

void report_active_exception() {
  begin_report();
  const ActiveException& active = active_exception();
  active.report(active);
  halt(active.exit_status);
}

}  // namespace console
