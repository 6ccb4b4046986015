// The program's executable file under WASI: the module's own bytes, which
// the host holds. Code addresses are offsets in the module, and the line
// information counts from the start of the code section's contents, which is
// the load displacement.
#include <cstring>

#include "console/platform/files.hpp"
#include "console/platform/wasi/host.hpp"

namespace console::platform {

namespace {

constexpr const char* module_path = "<module>";
constexpr Handle module_handle = 3;

}  // namespace

bool executable_image(std::uintptr_t address, ExecutableImage& image) {
  const std::uintptr_t start = wasi::host_code_section_start();
  image = {module_path, start};
  return address - start < wasi::host_code_section_size();
}

// The module is the only file there is.
Handle open_file(const char* path) { return std::strcmp(path, module_path) == 0 ? module_handle : no_handle; }

bool read_file(Handle file, std::uint64_t offset, std::byte* buffer, std::size_t size) {
  if (file != module_handle || offset > UINT32_MAX || size > UINT32_MAX) return false;
  return wasi::host_read_module(static_cast<std::uint32_t>(offset), buffer, static_cast<std::uint32_t>(size));
}

void close_file(Handle) {}

}  // namespace console::platform
