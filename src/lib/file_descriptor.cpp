/*
 * Writes a whole buffer to a descriptor it takes ownership of, and turns errno values into
 * readable text.
 */
#include "file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace velto::file_descriptor {

std::string error_text(int error) { return std::generic_category().message(error); }

Result<Unit> write_and_close(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // Nothing was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close() may overwrite errno, so the write's error is saved first.
      const int error = errno;
      ::close(fd);
      return Result<Unit>::fail(error_text(error));
    }
    done += static_cast<std::size_t>(n);
  }
  // close() is where some file systems report a failed write-back.
  if (::close(fd) != 0 && errno != EINTR) return Result<Unit>::fail(error_text(errno));
  return Unit{};
}

}  // namespace velto::file_descriptor
