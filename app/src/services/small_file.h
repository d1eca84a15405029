// Reading a small text file that another program writes (the assistant's extension list, the
// download folder's setting, the system's release file): only a regular file is read, and only up
// to a cap, so a FIFO, a device or a huge file cannot hold a command or fill the memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace pendro {

// The file's bytes; none when it cannot be opened, is not a regular file, or holds more than
// `max_bytes`.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes);

// The same for a file already opened (by a caller that reached it its own way); `fd` stays open.
std::optional<std::string> read_small_open_file(int fd, std::size_t max_bytes);

}  // namespace pendro
