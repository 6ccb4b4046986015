// The program's executable file and its reads, on 64-bit Windows.
#include <windows.h>

#include <string_view>

#include "console/platform/files.hpp"
#include "console/platform/pe_layout.hpp"

namespace console::platform {

namespace {

// The longest path the system gives or takes, in UTF-16 units with its
// terminating NUL, and in UTF-8 (at most three bytes a unit).
constexpr DWORD wide_path_capacity = 32768;
constexpr int path_capacity = 3 * wide_path_capacity;

// The program's image as loaded: its base, file and displacement, found once.
// The file's path is kept in UTF-8, as open_file takes it.
struct ProgramImage {
  bool looked_up = false;
  bool found = false;
  std::uintptr_t base = 0;
  std::uintptr_t displacement = 0;
};
ProgramImage program_image;
char program_path[path_capacity];

// The prefixes of the extended-length form of a full path.
constexpr std::wstring_view extended = L"\\\\?\\";           // before a drive's path
constexpr std::wstring_view extended_share = L"\\\\?\\UNC";  // in place of a share's first "\"
// The UTF-16 paths: the module's as the system gives it, and each one opened.
wchar_t wide_path[extended_share.size() + wide_path_capacity];

// The UTF-16 form of a UTF-8 path, in the extended-length form where the
// path is a full one (\\?\C:\..., \\?\UNC\server\...), so that no length
// limit applies. Null where the path is no UTF-8 or too long.
const wchar_t* wide_form(const char* path) {
  wchar_t* const given = wide_path + extended_share.size();
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, given, wide_path_capacity);
  if (length == 0) return nullptr;
  const std::wstring_view text(given, static_cast<std::size_t>(length - 1));
  const bool share = text.starts_with(L"\\\\") && !text.starts_with(extended) && !text.starts_with(L"\\\\.\\");
  const bool drive = text.size() >= 3 && text[1] == L':' && text[2] == L'\\';
  if (!share && !drive) return given;
  const std::wstring_view prefix = share ? extended_share : extended;
  wchar_t* const opened = given + (share ? 1 : 0) - prefix.size();
  prefix.copy(opened, prefix.size());
  return opened;
}

// The base address the file was linked for, from its PE32+ optional header.
bool linked_base(const char* path, std::uintptr_t& base) {
  const Handle file = open_file(path);
  if (file == no_handle) return false;
  std::uint32_t header_offset = 0;
  std::uint16_t magic = 0;
  std::uint64_t image_base = 0;
  auto read_at = [file](std::uint64_t offset, auto& value) {
    return read_file(file, offset, reinterpret_cast<std::byte*>(&value), sizeof value);
  };
  const bool read = read_at(pe::dos_pe_header_offset, header_offset) &&
                    read_at(std::uint64_t{header_offset} + pe::pe_header_size + pe::optional_magic, magic) &&
                    read_at(std::uint64_t{header_offset} + pe::pe_header_size + pe::optional_image_base, image_base);
  close_file(file);
  base = image_base;
  return read && magic == pe::pe32_plus_magic;
}

void look_up_program_image() {
  program_image.looked_up = true;
  const HMODULE module = GetModuleHandleA(nullptr);
  // Asked for in UTF-16: the ANSI code page may lack a character of a folder's name.
  const DWORD length = GetModuleFileNameW(module, wide_path, wide_path_capacity);
  if (length == 0 || length >= wide_path_capacity ||
      WideCharToMultiByte(CP_UTF8, 0, wide_path, -1, program_path, path_capacity, nullptr, nullptr) == 0)
    return;
  std::uintptr_t linked = 0;
  if (!linked_base(program_path, linked)) return;
  program_image.base = reinterpret_cast<std::uintptr_t>(module);
  program_image.displacement = program_image.base - linked;
  program_image.found = true;
}

}  // namespace

bool executable_image(std::uintptr_t address, ExecutableImage& image) {
  if (!program_image.looked_up) look_up_program_image();
  MEMORY_BASIC_INFORMATION region;
  if (!program_image.found || VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0)
    return false;
  image = {program_path, program_image.displacement};
  return region.Type == MEM_IMAGE && reinterpret_cast<std::uintptr_t>(region.AllocationBase) == program_image.base;
}

Handle open_file(const char* path) {
  const wchar_t* const wide = wide_form(path);
  if (wide == nullptr) return no_handle;
  const HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? no_handle : reinterpret_cast<Handle>(file);
}

// Reads the whole size or fails: short reads continue where they stopped, and reaching the end of
// the file early returns false with the buffer perhaps partly filled.
bool read_file(Handle file, std::uint64_t offset, std::byte* buffer, std::size_t size) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD asked = size < 0x40000000 ? static_cast<DWORD>(size) : 0x40000000;
    DWORD count = 0;
    if (ReadFile(reinterpret_cast<HANDLE>(file), buffer, asked, &count, &at) == 0 || count == 0) return false;
    buffer += count;
    offset += count;
    size -= count;
  }
  return true;
}

void close_file(Handle file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

}  // namespace console::platform
