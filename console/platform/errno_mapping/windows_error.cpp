#include "console/platform/errno_mapping/windows_error.hpp"

#include <cerrno>

#include "console/platform/io.hpp"

namespace console::platform::errno_mapping {

std::uint32_t windows_error(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
    case EISDIR: return 5;                 // access denied
    case EBADF: return 6;                  // invalid handle
    case ENOMEM: return 8;                 // not enough memory
    case EINVAL: return 87;                // invalid parameter
    case EPIPE: return error_broken_pipe;  // the other end has gone
    case ENOSPC:
    case EDQUOT: return 112;  // disk full
    case EFBIG: return 223;   // file too large
    case EFAULT: return 998;  // invalid access to memory
    case EIO: return 30;      // read fault
    default: return 31;       // device not functioning
  }
}

}  // namespace console::platform::errno_mapping
