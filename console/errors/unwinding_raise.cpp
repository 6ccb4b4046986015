#include "console/errors/unwinding_raise.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>
#include <utility>

#include "console/errors/active_exception.hpp"
#include "console/errors/raise.hpp"

namespace console {

namespace {

// The thrown object of the next raise, made beforehand.
thread_local void* spare_unwinding = nullptr;

void* make_unwinding() { return new (abi::__cxa_allocate_exception(sizeof(Unwinding))) Unwinding{}; }

[[noreturn]] void unwind_to_wrapper() {
  void* thrown = spare_unwinding != nullptr ? std::exchange(spare_unwinding, nullptr) : make_unwinding();
  abi::__cxa_throw(thrown, const_cast<std::type_info*>(&typeid(Unwinding)), nullptr);
}

std::terminate_handler previous_terminate = nullptr;

void on_terminate() {
  if (active_exception_raised()) report_active_exception();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

void start_unwinding_raise() {
  if (spare_unwinding == nullptr) spare_unwinding = make_unwinding();
  // The C++ run-time's record of the thread's exceptions, which it makes at
  // its first use (on the heap, where thread-local storage is emulated).
  [[maybe_unused]] const volatile int carried = std::uncaught_exceptions();
  install_raise_unwinder(unwind_to_wrapper);
  if (std::get_terminate() != on_terminate) previous_terminate = std::set_terminate(on_terminate);
}

}  // namespace console
