// Hardware faults on 64-bit Windows: structured exceptions that reach the
// start-up wrapper's frame handler become faults for the run-time's handler,
// which then runs as if called from the faulting instruction.
#include "console/platform/faults.hpp"

#include <windows.h>

#include "console/platform/processors/processor.hpp"
#include "console/platform/win32/fault_context.hpp"
#include "console/platform/win32/fault_kind.hpp"

extern "C" void console_fault_raise();  // fault_raise.S

namespace console::platform {

namespace {

// C++ exceptions of the compiler's run-time ("GCC" in their low bytes) pass.
constexpr DWORD cxx_throw = 0x20474343, cxx_unwind = 0x21474343, cxx_forced_unwind = 0x22474343;
constexpr DWORD unwinding_flags = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;
// Room that a stack overflow leaves for its report.
constexpr ULONG stack_overflow_room = 64 * 1024;

FaultHandler fault_handler = nullptr;
thread_local Fault pending_fault;

bool is_cxx_exception(DWORD code) { return code == cxx_throw || code == cxx_unwind || code == cxx_forced_unwind; }

// Whether the instruction lies past its routine's prologue, so that the
// unwinder takes every saving of the prologue as done.
bool after_prologue(DWORD64 instruction) {
  DWORD64 image_base = 0;
  const RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(instruction, &image_base, nullptr);
  if (function == nullptr) return false;
  const auto* unwind_info = reinterpret_cast<const BYTE*>(image_base + function->UnwindData);
  return instruction - image_base - function->BeginAddress >= unwind_info[1];
}

// Makes the thread resume in console_fault_raise, whose return address is
// just past the start of the faulting instruction: the C++ unwinder looks up
// the byte before a return address, which is then the faulting instruction
// itself. In a prologue (or a leaf) the address stays exact, as the unwinder
// needs it there.
void resume_in_fault_raise(CONTEXT& context) {
  const DWORD64 return_address = context.Rip + (after_prologue(context.Rip) ? 1 : 0);
  context.Rsp -= sizeof return_address;
  *reinterpret_cast<DWORD64*>(context.Rsp) = return_address;
  context.Rip = reinterpret_cast<DWORD64>(&console_fault_raise);
}

}  // namespace

namespace win32 {
thread_local CONTEXT fault_context;
}

void install_fault_handler(FaultHandler handler) {
  fault_handler = handler;
  // The thread's fault records are made now: the compiler's run-time makes a
  // thread-local variable at its first use, on the heap.
  pending_fault = {};
  win32::fault_context = {};
  ULONG room = stack_overflow_room;
  SetThreadStackGuarantee(&room);
}

}  // namespace console::platform

extern "C" [[noreturn]] void console_raise_pending_fault() {
  console::platform::fault_handler(console::platform::pending_fault);
  __builtin_unreachable();
}

// The start-up wrapper's frame handler (see win32/x86_64/call_with_null_frame.S).
extern "C" EXCEPTION_DISPOSITION console_fault_frame_handler(EXCEPTION_RECORD* record, void*, CONTEXT* context,
                                                             DISPATCHER_CONTEXT*) {
  using namespace console::platform;
  if ((record->ExceptionFlags & unwinding_flags) != 0 || is_cxx_exception(record->ExceptionCode) ||
      fault_handler == nullptr)
    return ExceptionContinueSearch;
  pending_fault = {win32::fault_kind(record->ExceptionCode), record->ExceptionCode,
                   reinterpret_cast<std::uintptr_t>(record->ExceptionAddress),
                   processor::floating_point_flags(context->MxCsr)};
  win32::fault_context = *context;
  // An exception that cannot be continued is raised from here, through the
  // dispatcher's frames.
  if ((record->ExceptionFlags & EXCEPTION_NONCONTINUABLE) != 0) console_raise_pending_fault();
  resume_in_fault_raise(*context);
  return ExceptionContinueExecution;
}
