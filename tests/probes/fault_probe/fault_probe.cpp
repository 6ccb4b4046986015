// A program that faults on request, for the end-to-end tests of hardware
// faults and run-time errors. It reads the kind of fault, then 1 to install
// the exception conversion first; it leaves bytes waiting in the standard
// output stream when the fault strikes.
#include <cstdint>

#include "console/errors/exceptions.hpp"
#include "console/errors/faults.hpp"
#include "console/errors/format_raise.hpp"
#include "console/io/input.hpp"
#include "console/runtime/entry.hpp"
#include "console/runtime/format_settings.hpp"

// An instruction that only the kernel may run, on the processor the probe is
// built for (WebAssembly has none); and an address whose access faults:
// address 0 is memory like any other in WebAssembly, so there the probe
// takes one past every page its memory can have.
#if defined(__aarch64__)
#define PRIVILEGED_INSTRUCTION "msr daifset, #2"
#elif defined(__riscv)
#define PRIVILEGED_INSTRUCTION "csrr zero, mstatus"
#elif !defined(__wasm__)
#define PRIVILEGED_INSTRUCTION "hlt"
#endif
#if defined(__wasm__)
#define FAULTING_ADDRESS 0xFFFFFFF0
#else
#define FAULTING_ADDRESS 0
#endif

namespace fault_probe {

using namespace console;

std::int32_t FAULT = 0;
std::int32_t CONVERT = 0;
volatile std::int32_t ZERO = 0;
std::int32_t QUOTIENT = 0;
int* volatile NOWHERE = reinterpret_cast<int*>(FAULTING_ADDRESS);
volatile double LARGE = 1e300;
volatile double REAL_ZERO = 0.0;
double REAL = 0.0;

ExceptionObject* probe_object() { return make_exception_object("EProbeError", "Raised by the program"); }

int descend(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  if (depth == -1) return frame[0];  // never: the stack ends first
  return descend(depth + 1) + frame[1];
}

// A clean-up around a call that the compiler takes as unable to throw: the
// fault cannot unwind through it.
int descend_under_clean_up() {
  DynamicText held;
  held.bytes.assign(static_cast<std::size_t>(FAULT) * 100, 'x');  // on the heap: released by the clean-up
  return descend(0) + static_cast<int>(held.bytes.size());
}

// Calls itself `depth` more times, then fails a range check: every one of
// these frames is a caller for the report's frame walk.
// clang-format off
[[gnu::noinline]] void nest(int depth) {
  if (depth == 0) {
    check_range(false); check();  // the innermost frame
    return;
  }
  nest(depth - 1);  // a nested call
  QUOTIENT += depth;  // keeps the call from becoming a jump
}
// clang-format on

// clang-format off
void main() {
  read_integer(standard_input(), FAULT); check();
  read_integer(standard_input(), CONVERT); check();
  if (CONVERT != 0) install_exception_conversion();
  write_text(0, standard_output(), "waiting"); check();

  if (FAULT == 1) QUOTIENT = 100 / checked_divisor(ZERO);  // integer division by zero
  if (FAULT == 2) *NOWHERE = 1;  // null dereference
  if (FAULT == 3) QUOTIENT = descend(0);  // stack overflow
  if (FAULT == 4) __builtin_trap();  // illegal instruction
#if defined(PRIVILEGED_INSTRUCTION)
  if (FAULT == 5) asm volatile(PRIVILEGED_INSTRUCTION);  // privileged instruction
#endif
  if (FAULT == 6) { REAL = LARGE * LARGE; check_floating_point(REAL); }  // floating-point overflow
  if (FAULT == 7) { REAL = 1.0 / REAL_ZERO; check_floating_point(REAL); }  // floating-point division by zero
  if (FAULT == 8) { REAL = REAL_ZERO / REAL_ZERO; check_floating_point(REAL); }  // invalid floating-point operation
  if (FAULT == 9) raise_exception(probe_object());  // raised object
  if (FAULT == 10) QUOTIENT = descend_under_clean_up();  // stack overflow, not unwound
  if (FAULT == 11) nest(3);  // a run-time error three calls deep
  if (FAULT == 12) nest(12);  // a run-time error deeper than the exit report walks
  if (FAULT == 13) format("0;0;0;0;0", 1.0, format_settings);  // a pattern with a fourth section separator

  end_write(standard_output()); check();
}
// clang-format on

}  // namespace fault_probe

const console::Program console::program{fault_probe::main};
