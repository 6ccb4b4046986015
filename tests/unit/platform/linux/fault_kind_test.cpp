/*
 * Checks how a signal's number and code, the fault address and the stack's bounds together select
 * a fault kind, and how a signal from another process is told from a fault. No signal is raised:
 * each row fills in a record by hand and passes it to the function under test. The first table
 * gives a null instruction pointer throughout, so its results rest on the other fields alone.
 */
#include "console/platform/linux/fault_kind.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>

namespace console::platform::linux_os {
namespace {

// Fixed numbers rather than the test's own stack, so the distances in the table stay the same on
// every run. The top lies 0x700000 bytes above the pointer.
constexpr std::uintptr_t stack_pointer = 0x7FFF00100000;
constexpr std::uintptr_t stack_top = 0x7FFF00800000;

struct KindCase {
  const char* name;
  FaultSignal signal;
  FaultKind kind;
};

TEST(PosixFaultKind, FromSignalAndCode) {
  // For SIGSEGV the address decides between stack overflow and access violation. 8 bytes below the
  // stack pointer counts as overflow, as a push would fault there; so does 4096 above it, since a
  // large frame lowers the pointer before touching its pages. 0x100000 below is too far and stays
  // an access violation, as does any address when the stack top is 0, meaning unknown. Codes that
  // mark a signal sent by a process give `other`, whatever the signal.
  const KindCase cases[] = {
      {"integer division",
       {SIGFPE, FPE_INTDIV, 0, stack_pointer, stack_top, nullptr},
       FaultKind::integer_divide_by_zero},
      {"integer overflow", {SIGFPE, FPE_INTOVF, 0, stack_pointer, stack_top, nullptr}, FaultKind::integer_overflow},
      {"float division", {SIGFPE, FPE_FLTDIV, 0, stack_pointer, stack_top, nullptr}, FaultKind::float_divide_by_zero},
      {"float overflow", {SIGFPE, FPE_FLTOVF, 0, stack_pointer, stack_top, nullptr}, FaultKind::float_overflow},
      {"float underflow", {SIGFPE, FPE_FLTUND, 0, stack_pointer, stack_top, nullptr}, FaultKind::float_underflow},
      {"float inexact", {SIGFPE, FPE_FLTRES, 0, stack_pointer, stack_top, nullptr}, FaultKind::float_inexact_result},
      {"float invalid", {SIGFPE, FPE_FLTINV, 0, stack_pointer, stack_top, nullptr}, FaultKind::float_invalid_operation},
      {"subscript range", {SIGFPE, FPE_FLTSUB, 0, stack_pointer, stack_top, nullptr}, FaultKind::array_bounds_exceeded},
      {"float, unnamed", {SIGFPE, 14, 0, stack_pointer, stack_top, nullptr}, FaultKind::float_unnamed},
      {"float, sent by a process", {SIGFPE, SI_USER, 0, stack_pointer, stack_top, nullptr}, FaultKind::other},
      {"null pointer", {SIGSEGV, SEGV_MAPERR, 0, stack_pointer, stack_top, nullptr}, FaultKind::access_violation},
      {"read-only page",
       {SIGSEGV, SEGV_ACCERR, 0x601000, stack_pointer, stack_top, nullptr},
       FaultKind::access_violation},
      {"push below the stack",
       {SIGSEGV, SEGV_MAPERR, stack_pointer - 8, stack_pointer, stack_top, nullptr},
       FaultKind::stack_overflow},
      {"guard page of a large frame",
       {SIGSEGV, SEGV_ACCERR, stack_pointer + 4096, stack_pointer, stack_top, nullptr},
       FaultKind::stack_overflow},
      {"far below the stack pointer",
       {SIGSEGV, SEGV_MAPERR, stack_pointer - 0x100000, stack_pointer, stack_top, nullptr},
       FaultKind::access_violation},
      {"stack top unknown",
       {SIGSEGV, SEGV_MAPERR, stack_pointer - 8, stack_pointer, 0, nullptr},
       FaultKind::access_violation},
      {"bounds", {SIGSEGV, SEGV_BNDERR, 0, stack_pointer, stack_top, nullptr}, FaultKind::array_bounds_exceeded},
      {"segv sent by a process", {SIGSEGV, SI_USER, 0, stack_pointer, stack_top, nullptr}, FaultKind::other},
      {"misaligned", {SIGBUS, BUS_ADRALN, 0x601001, stack_pointer, stack_top, nullptr}, FaultKind::bus_error},
      {"beyond a mapped file", {SIGBUS, BUS_ADRERR, 0x601000, stack_pointer, stack_top, nullptr}, FaultKind::bus_error},
      {"bus sent by a process", {SIGBUS, SI_TKILL, 0, stack_pointer, stack_top, nullptr}, FaultKind::other},
      {"ud2", {SIGILL, ILL_ILLOPN, 0, stack_pointer, stack_top, nullptr}, FaultKind::illegal_instruction},
      {"illegal opcode", {SIGILL, ILL_ILLOPC, 0, stack_pointer, stack_top, nullptr}, FaultKind::illegal_instruction},
      {"coprocessor", {SIGILL, ILL_COPROC, 0, stack_pointer, stack_top, nullptr}, FaultKind::illegal_instruction},
      {"privileged opcode",
       {SIGILL, ILL_PRVOPC, 0, stack_pointer, stack_top, nullptr},
       FaultKind::privileged_instruction},
      {"privileged register",
       {SIGILL, ILL_PRVREG, 0, stack_pointer, stack_top, nullptr},
       FaultKind::privileged_instruction},
      {"protection fault, instruction not read",
       {SIGSEGV, SI_KERNEL, 0, stack_pointer, stack_top, nullptr},
       FaultKind::access_violation},
      {"breakpoint, instruction not read",
       {SIGTRAP, TRAP_BRKPT, 0, stack_pointer, stack_top, nullptr},
       FaultKind::other},
      {"trap sent by a process", {SIGTRAP, SI_USER, 0, stack_pointer, stack_top, nullptr}, FaultKind::other},
  };
  for (const KindCase& c : cases) EXPECT_EQ(fault_kind(c.signal), c.kind) << c.name;
}

// Two things must hold: the code is one that a sending call leaves, and the sender is not this
// process.
TEST(PosixFaultKind, SentByAnotherProcess) {
  const struct {
    const char* name;
    int code;
    pid_t sender;
    bool sent;
  } cases[] = {
      {"kill", SI_USER, getpid() + 1, true},
      {"tgkill", SI_TKILL, getpid() + 1, true},
      {"sigqueue", SI_QUEUE, getpid() + 1, true},
      {"kill by the process itself", SI_USER, getpid(), false},
      {"a fault the kernel reports", SEGV_MAPERR, getpid() + 1, false},
      {"a protection fault", SI_KERNEL, getpid() + 1, false},
      {"a timer", SI_TIMER, getpid() + 1, false},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so no field carries over from the row before.
    siginfo_t info{};
    info.si_code = c.code;
    info.si_pid = c.sender;
    EXPECT_EQ(sent_by_another_process(info), c.sent) << c.name;
  }
}

}  // namespace
}  // namespace console::platform::linux_os
