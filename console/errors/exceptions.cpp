/*
 * Turns run-time errors and hardware faults into exception objects and raises them. A checked
 * run-time error enters through the handler that install_exception_conversion registers, gets its
 * object from exception_for_runtime_error and goes on to raise_object, where an object passed to
 * raise_exception arrives too. A fault takes another way: the fault handler asks
 * exception_for_fault for the object and raises it itself. Both ways name
 * write_unhandled_exception_report as their report. Installation has to come first, as it makes
 * the two pre-made objects.
 */
#include "console/errors/exceptions.hpp"

#include <forward_list>
#include <string_view>

#include "console/errors/faults.hpp"
#include "console/errors/raise.hpp"
#include "console/errors/report.hpp"
#include "console/errors/runtime_error.hpp"
#include "console/io/pending_error.hpp"
#include "console/platform/stack.hpp"

namespace console {

namespace {

// The texts are held in the rows, not pointed to: the tables are read-only
// data that start-up does not relocate.
struct ConversionRow {
  std::int32_t code;
  // Each array holds its text and the terminating zero, so a class name has at most 23 characters
  // and a message 79; a longer literal does not compile.
  char class_name[24];
  char message[80];
};

// One row per code. Codes may share a class, as 220 to 225 do with EVariantError; then only the
// message tells them apart, since an object made from a row keeps code 0.
constexpr ConversionRow conversion_table[] = {
    {200, "EDivByZero", "Division by zero"},
    {201, "ERangeError", "Range check error"},
    {202, "EStackOverflow", "Stack overflow"},
    {205, "EOverflow", "Floating point overflow"},
    {206, "EUnderflow", "Floating point underflow"},
    {207, "EInvalidOp", "Invalid floating point operation"},
    {208, "EZeroDivide", "Floating point division by zero"},
    {210, "EObjectCheck", "Object reference is Nil"},
    {211, "EAbstractError", "Abstract method called"},
    {212, "EExternalException", "External exception %x"},  // the placeholder stays as it is
    {214, "EBusError", "Bus error or misaligned data access"},
    {215, "EIntOverflow", "Arithmetic overflow"},
    {216, "EAccessViolation", "Access violation"},
    {217, "EControlC", "Control-C hit"},
    {218, "EPrivilege", "Privileged instruction"},
    {219, "EInvalidCast", "Invalid type cast"},
    {220, "EVariantError", "Invalid variant type cast"},
    {221, "EVariantError", "Invalid variant operation"},
    {222, "EVariantError", "No variant method call dispatch"},
    {223, "EVariantError", "Variant array cannot be created"},
    {224, "EVariantError", "Variant doesn't contain an array"},
    {225, "EVariantError", "Variant array bounds error"},
    {227, "EAssertionFailed", "Assertion failed"},
    {228, "EIntfCastError", "Interface not supported"},
    {229, "ESafecallException", "Exception in safecall method"},
    {231, "EConvertError", "iconv error"},
    {232, "ENoThreadSupport", "Threads not supported. Recompile program with thread driver."},
    {233, "ESigQuit", "SIGQUIT signal received."},
    {234, "ENoWideStringSupport", "Widestring manager not available. Recompile program with appropriate manager."},
    {235, "ENoDynLibsSupport", "Dynamic libraries not supported. Recompile program with dynamic library driver."},
    {236, "EThreadError", "Thread error"},
};

struct InOutMessage {
  std::int32_t code;
  char message[28];
};

constexpr std::string_view in_out_class = "EInOutError";
constexpr InOutMessage in_out_messages[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid file handle"},
    {15, "Invalid drive specified"},
    {100, "Read past end of file"},
    {101, "Disk Full"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid input"},
};

// The codes raised as a pre-made object: out of memory, the heap's overflow
// and an invalid pointer operation.
constexpr std::int32_t out_of_memory_code = 1, heap_overflow_code = 203, invalid_pointer_code = 204;

constexpr std::string_view unknown_error_prefix = "Unknown Run-Time error : ";
constexpr std::string_view external_exception_prefix = "External exception ";

// Every object the conversion makes for a checked run-time error: none is
// released before the process ends.
std::forward_list<ExceptionObject> made_objects;
// Null until install_exception_conversion. Making both ahead lets an out-of-memory error be
// converted without asking the heap for another object.
ExceptionObject* out_of_memory = nullptr;
ExceptionObject* invalid_pointer = nullptr;
// The object of a fault, filled in place: a fault may strike while the heap
// is in use, so its handler takes no memory. A run converts at most one fault.
ExceptionObject fault_object;

ExceptionObject& fill(ExceptionObject& object, std::string_view class_name, std::string_view message,
                      std::int32_t code = 0) {
  // Cleared first because the class name is appended: a reused fault_object would otherwise keep
  // the name from an earlier fill.
  object = {};
  object.class_name += class_name;
  object.message = message;
  object.code = code;
  return object;
}

const ConversionRow* conversion_row(std::int32_t code) {
  for (const ConversionRow& row : conversion_table)
    if (row.code == code) return &row;
  return nullptr;
}

// The code in decimal with at least three digits.
ShortText three_digits(std::int32_t code) {
  // Widened to 64 bits so that negating the lowest 32-bit code cannot overflow. The sign does not
  // count towards the padding: 42 gives 042 and -5 gives -005.
  const std::int64_t value = code;
  const NumberText magnitude = decimal(value < 0 ? -value : value);
  ShortText digits;
  if (value < 0) digits += '-';
  for (std::size_t length = magnitude.length; length < 3; ++length) digits += '0';
  digits += magnitude.view();
  return digits;
}

[[noreturn]] void raise_object(const ExceptionObject* object, std::uintptr_t address, std::uintptr_t frame) {
  // Claims the thread's exception before anything is filled in. If one is already in progress,
  // this call ends the process with that one's exit status.
  ActiveException& exception = begin_active_exception(exception_exit_status);
  exception.object = object;
  exception.report = write_unhandled_exception_report;
  exception.address = address;
  // Recording starts at the first frame beyond `frame`, which leaves the frames of the raising
  // routines out of the callers; a zero `frame` accepts any non-null one.
  record_callers(exception, 0, frame);
  raise_active_exception();
}

[[noreturn]] void convert_runtime_error(std::int32_t code, std::uintptr_t address, std::uintptr_t frame) {
  raise_object(exception_for_runtime_error(code), address, frame);
}

}  // namespace

ExceptionObject* make_exception_object(std::string_view class_name, std::string_view message, std::int32_t code) {
  // A forward_list does not move its elements, so the returned pointer stays valid while later
  // errors add objects.
  return &fill(made_objects.emplace_front(), class_name, message, code);
}

void install_exception_conversion() {
  // Both objects are made before the handler is installed: an out-of-memory error converted
  // without them would carry a null object, which the report dereferences.
  out_of_memory = make_exception_object("EOutOfMemory", "Out of memory");
  invalid_pointer = make_exception_object("EInvalidPointer", "Invalid pointer operation");
  install_runtime_error_handler(convert_runtime_error);
  install_fault_conversion({exception_for_fault, write_unhandled_exception_report});
}

ExceptionObject* exception_for_runtime_error(std::int32_t code) {
  if (code == out_of_memory_code || code == heap_overflow_code) return out_of_memory;
  if (code == invalid_pointer_code) return invalid_pointer;
  if (const ConversionRow* row = conversion_row(code)) return make_exception_object(row->class_name, row->message);
  // Reached only by codes with neither a pre-made object nor a table row: 200 leaves the pending
  // code as it is, while 2 clears it.
  pending_error_code = 0;
  for (const InOutMessage& row : in_out_messages)
    if (row.code == code) return make_exception_object(in_out_class, row.message, code);
  // Code 42 gives the message "Unknown Run-Time error : 042", and the object's code field still
  // holds 42.
  ExceptionObject* object = make_exception_object(in_out_class, unknown_error_prefix, code);
  object->message += three_digits(code).view();
  return object;
}

const ExceptionObject* exception_for_fault(std::int32_t code, std::uint32_t os_code) {
  // Code 216 becomes EAccessViolation. Code 255, the classifier's fallback, has no row and goes on
  // to the external exception, whose message ends with the OS code.
  if (const ConversionRow* row = conversion_row(code)) return &fill(fault_object, row->class_name, row->message);
  fill(fault_object, "EExternalException", external_exception_prefix);
  fault_object.message += hexadecimal(os_code).view();
  return &fault_object;
}

// Must not be inlined: the return address and frame read here have to belong to this call, so that
// the exception is attributed to the statement that made it.
[[gnu::noinline]] void raise_exception(ExceptionObject* object) {
  const auto address = CONSOLE_RETURN_ADDRESS();
  const std::uintptr_t caller_frame = platform::caller_of_this_frame(CONSOLE_FRAME_ADDRESS());
  raise_object(object, address, caller_frame);
}

void write_unhandled_exception_report(const ActiveException& exception) {
  // One report serves both ways: raise_object leaves `faulted` false and handle_fault sets it,
  // which picks how the address is looked up.
  write_exception_report(runtime_error_output(), *exception.object,
                         {exception.address,
                          exception.faulted ? CodeAddress::faulting_instruction : CodeAddress::return_address,
                          {exception.callers, exception.caller_count}});
}

}  // namespace console
