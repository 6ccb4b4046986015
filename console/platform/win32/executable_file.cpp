// The program's executable file and its reads, on 64-bit Windows.
#include <windows.h>

#include "console/platform/files.hpp"
#include "console/platform/pe_layout.hpp"

namespace console::platform {

namespace {

// The program's image as loaded: its base, file and displacement, found once.
struct ProgramImage {
  bool looked_up = false;
  bool found = false;
  std::uintptr_t base = 0;
  std::uintptr_t displacement = 0;
  char path[MAX_PATH + 1] = {};
};
ProgramImage program_image;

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
  const DWORD length = GetModuleFileNameA(module, program_image.path, sizeof program_image.path);
  std::uintptr_t linked = 0;
  if (length == 0 || length >= sizeof program_image.path || !linked_base(program_image.path, linked)) return;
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
  image = {program_image.path, program_image.displacement};
  return region.Type == MEM_IMAGE && reinterpret_cast<std::uintptr_t>(region.AllocationBase) == program_image.base;
}

Handle open_file(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? no_handle : reinterpret_cast<Handle>(file);
}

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
