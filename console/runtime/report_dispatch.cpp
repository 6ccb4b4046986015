/*
 * Reports the active exception and halts, whether a catch in main or the terminate handler gets
 * there first.
 */
#include "console/runtime/report_dispatch.hpp"

#include <cstdlib>
#include <exception>

#include "console/errors/active_exception.hpp"
#include "console/errors/runtime_error.hpp"

namespace console {

namespace {

std::terminate_handler previous_terminate = nullptr;

void on_terminate() {
  if (active_exception_raised()) report_active_exception();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

void install_report_dispatch() {
  // Installing twice would otherwise save on_terminate as its own predecessor, and it would call
  // itself without end.
  if (std::get_terminate() != on_terminate) previous_terminate = std::set_terminate(on_terminate);
}

void report_active_exception() {
  begin_report();
  const ActiveException& active = active_exception();
  active.report(active);
  halt(active.exit_status);
}

}  // namespace console
