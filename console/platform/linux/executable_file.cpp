// The program's executable file and its reads, on Linux.
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>

#include "console/platform/files.hpp"
#include "console/platform/linux/start_up_state.hpp"

namespace console::platform {

namespace {

struct Search {
  std::uintptr_t address;
  bool found = false;
  std::uintptr_t displacement = 0;
};

// The first object listed is the program itself.
int search_program(dl_phdr_info* info, std::size_t, void* data) {
  auto& search = *static_cast<Search*>(data);
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    // One unsigned comparison checks both bounds: an address below the start wraps to a huge
    // difference. With start 0x1000 and size 0x200, 0x11FF gives 0x1FF and is inside, 0x1200 gives
    // 0x200 and is not.
    if (segment.p_type == PT_LOAD && search.address - start < segment.p_memsz) search.found = true;
  }
  search.displacement = info->dlpi_addr;
  // A non-zero result ends dl_iterate_phdr, so shared libraries are not searched.
  return 1;
}

}  // namespace

bool executable_image(std::uintptr_t address, ExecutableImage& image) {
  Search search{address};
  dl_iterate_phdr(search_program, &search);
  // The path and displacement are set even when the address was not found.
  image = {"/proc/self/exe", search.displacement};
  return search.found;
}

Handle open_file(const char* path) {
  linux_os::keep_standard_descriptors_closed();
  int fd;
  do fd = open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? no_handle : fd;
}

bool read_file(Handle file, std::uint64_t offset, std::byte* buffer, std::size_t size) {
  while (size > 0) {
    // pread takes its own offset and leaves the file position alone. It may deliver less than
    // asked, so the loop moves on by what came.
    const ssize_t count = pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 is the end of the file before `size` bytes; the buffer may by then be partly
    // filled.
    if (count <= 0) return false;
    buffer += count;
    offset += static_cast<std::uint64_t>(count);
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

void close_file(Handle file) { close(static_cast<int>(file)); }

}  // namespace console::platform
