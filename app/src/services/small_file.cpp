#include "services/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/owned_fd.h"

namespace pendro {

std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Non-blocking, so that opening a FIFO with no writer returns at once; checked before reading.
  OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return std::nullopt;
  return read_small_open_file(fd.get(), max_bytes);
}

std::optional<std::string> read_small_open_file(int fd, std::size_t max_bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (static_cast<std::size_t>(info.st_size) > max_bytes) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    // The file may have grown since it was measured.
    if (text.size() + static_cast<std::size_t>(got) > max_bytes) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace pendro
