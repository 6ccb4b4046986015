/*
 * Answers the platform calls from one shared State, which a test fills beforehand and inspects
 * afterwards. Reads and writes take their outcomes from the front of scripted queues; with an
 * empty queue a read is at end of input and a write takes every byte. Exiting the process and
 * interrupting a write are thrown as exceptions, which carry control back to the test. The state
 * outlives a test, so a test that needs a fresh one calls reset first.
 */
#include "console/platform/fake/fake_platform.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "console/platform/code_pages.hpp"
#include "console/platform/files.hpp"
#include "console/platform/memory.hpp"
#include "console/platform/process.hpp"

namespace console::platform {

namespace fake {

State& state() {
  static State the_state;
  return the_state;
}

// Assigns over the one object, so a reference from state() stays valid. The block count returns to
// 0 too: a block still mapped here would take it below zero when given back.
void reset() { state() = State{}; }

std::string written_to(Handle handle) {
  std::string all;
  for (const WriteCall& call : state().writes)
    if (call.handle == handle) all += call.bytes;
  return all;
}

}  // namespace fake

using fake::state;

void mark_console_program() {}

Handle standard_handle(StandardHandle which) {
  // Any value other than input and output selects the error handle.
  return state().handles[which == StandardHandle::input ? 0 : which == StandardHandle::output ? 1 : 2];
}

Transfer read(Handle, std::byte* buffer, std::uint32_t size) {
  state().read_sizes.push_back(size);
  if (state().reads.empty()) return {true, 0, 0};
  fake::ReadOutcome& next = state().reads.front();
  if (next.error != 0) {
    // Copied out first, because pop_front destroys the entry that `next` refers to.
    const std::uint32_t error = next.error;
    state().reads.pop_front();
    return {false, 0, error};
  }
  // A scripted chunk longer than the request is delivered over several.
  const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(size, next.bytes.size()));
  std::memcpy(buffer, next.bytes.data(), count);
  // With "hello" scripted, a request of 3 gets "hel" and leaves "lo" in front for the next one. An
  // entry with no bytes and no error reads as end of input once, then gives way to the entry after
  // it.
  next.bytes.erase(0, count);
  if (next.bytes.empty()) state().reads.pop_front();
  return {true, count, 0};
}

std::int64_t write_once(Handle handle, const std::byte* bytes, std::uint32_t size) {
  fake::WriteOutcome outcome;
  if (!state().write_outcomes.empty()) {
    outcome = state().write_outcomes.front();
    state().write_outcomes.pop_front();
  }
  // Stored on success as well, so that it speaks of the latest request only. A failed request
  // leaves no entry in `writes`.
  state().write_error = outcome.error;
  if (outcome.error != 0) return -1;
  // For a request of 10 bytes, a scripted count of 3 takes 3, 20 takes 10 and -1 takes all 10.
  const auto taken =
      outcome.count < 0 ? size : std::min<std::uint32_t>(size, static_cast<std::uint32_t>(outcome.count));
  state().writes.push_back({handle, std::string(reinterpret_cast<const char*>(bytes), taken)});
  if (outcome.interrupted) throw fake::Interrupted{};
  return taken;
}

// Makes no second request: it repeats the stored error and uses up no scripted outcome.
Transfer write_after_failure(Handle, const std::byte*, std::uint32_t) { return {false, 0, state().write_error}; }

bool counts_characters(Handle handle) { return state().character_consoles.count(handle) != 0; }

std::uint16_t ansi_code_page() { return state().ansi; }
std::uint16_t oem_code_page() { return state().oem; }
std::uint16_t console_input_code_page() { return state().console_input; }
std::uint16_t console_output_code_page() { return state().console_output; }

// The fake knows two kinds of code page: 65001 is UTF-8, every other one is
// Latin-1 (byte value = character), so a test can tell converted bytes apart.
std::size_t multibyte_to_wide(std::uint16_t code_page, const char* bytes, std::size_t length, char16_t* wide,
                              std::size_t capacity) {
  // Calls that only measure, with a null destination, are not counted.
  if (wide != nullptr) ++state().conversions;
  std::size_t count = 0;
  for (std::size_t at = 0; at < length;) {
    auto unit = static_cast<unsigned char>(bytes[at++]);
    char16_t character = unit;
    // The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9. A lead byte that ends the input has nothing
    // to join and stands for itself.
    if (code_page == 65001 && unit >= 0xC0 && at < length) {
      character = static_cast<char16_t>(((unit & 0x1F) << 6) | (static_cast<unsigned char>(bytes[at++]) & 0x3F));
    }
    if (wide != nullptr && count < capacity) wide[count] = character;
    ++count;
  }
  return wide != nullptr ? std::min(count, capacity) : count;
}

std::size_t wide_to_multibyte(std::uint16_t code_page, const char16_t* wide, std::size_t length, char* bytes,
                              std::size_t capacity) {
  std::string out;
  for (std::size_t at = 0; at < length; ++at) {
    const char16_t character = wide[at];
    // The reverse step: 0xE9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    if (code_page == 65001 && character >= 0x80) {
      out += static_cast<char>(0xC0 | (character >> 6));
      out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
      out += character <= 0xFF ? static_cast<char>(character) : '?';
    }
  }
  if (bytes == nullptr) return out.size();
  const std::size_t count = std::min(out.size(), capacity);
  std::memcpy(bytes, out.data(), count);
  return count;
}

bool executable_image(std::uintptr_t address, ExecutableImage& image) {
  // Filled in whether or not the address lies in the image; the end of the range is exclusive.
  image = {fake::executable_path, state().displacement};
  return address >= state().image_begin && address < state().image_end;
}

namespace {
// Shared by every successful open, and distinct from the default standard handles.
constexpr Handle executable_handle = 200;
}

Handle open_file(const char* path) {
  if (std::strcmp(path, fake::executable_path) != 0 || !state().executable) return no_handle;
  ++state().files_opened;
  return executable_handle;
}

bool read_file(Handle file, std::uint64_t offset, std::byte* buffer, std::size_t size) {
  if (file != executable_handle || !state().executable) return false;
  const std::string& bytes = *state().executable;
  // The first test keeps the subtraction from wrapping, and no sum of offset and size can
  // overflow. Of 10 bytes, 3 at offset 8 fail (3 > 2), while 0 at offset 10 succeed.
  if (offset > bytes.size() || size > bytes.size() - offset) return false;
  if (size > 0) std::memcpy(buffer, bytes.data() + offset, size);
  return true;
}

void close_file(Handle file) {
  if (file == executable_handle) ++state().files_closed;
}

// From the heap here, so that the sanitizers check every access to a block.
std::byte* map_memory(std::size_t size) {
  if (size == 0 || state().memory_fails) return nullptr;
  // The trailing parentheses zero the block; nothrow turns exhaustion into null, as for the
  // scripted failure.
  std::byte* block = new (std::nothrow) std::byte[size]();
  if (block != nullptr) ++state().memory_blocks;
  return block;
}

void unmap_memory(std::byte* block, std::size_t) {
  // Null was never counted as a block, so it must not lower the count.
  if (block == nullptr) return;
  --state().memory_blocks;
  delete[] block;
}

void install_fault_handler(FaultHandler handler) { state().fault_handler = handler; }

void raise_checked_fault(FaultKind kind, std::uint32_t floating_point_flags, std::uintptr_t instruction,
                         std::uintptr_t return_address) {
  // Recorded before the handler runs, since the handler may leave by throwing. One must have been
  // installed: a fresh state holds null.
  state().checked_fault_return_address = return_address;
  state().fault_handler({kind, 8, instruction, floating_point_flags});
  throw fake::Exit{-1};  // a handler that returned
}

void walk_stack(std::uintptr_t from, FrameVisitor visit, void* walk) {
  state().walked_from = from;
  for (const StackFrame& frame : state().stack)
    if (!visit(walk, frame)) return;
}

void locale_separators(LocaleItem& decimal, LocaleItem& thousands) {
  ++state().locale_reads;
  decimal = state().decimal_separator;
  thousands = state().thousand_separator;
}

std::uintptr_t stack_top() { return std::numeric_limits<std::uintptr_t>::max(); }

void exit_process(int status) { throw fake::Exit{status}; }

}  // namespace console::platform
