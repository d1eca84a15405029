#include "reports/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace pendro {
namespace {

std::filesystem::filesystem_error failure(const char* what, const std::filesystem::path& path, int error) {
  return std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The text under a hidden name of its own beside the names it may take; removed again unless it
// was moved under one of them.
class AsideFile {
 public:
  AsideFile(const std::filesystem::path& folder, const std::string& name) {
    const std::string prefix = "." + name + ".part-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
      path_ = folder / (prefix + std::to_string(attempt));
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd_ >= 0) return;
      if (errno != EEXIST) {
        const int error = errno;
        path_.clear();
        throw failure("open", folder / name, error);
      }
    }
  }
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;
  ~AsideFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Written and flushed to the disk: a disk that fills up says so here, not once the file is named.
  void write_all(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
      ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw failure("write", path_, errno);
      }
      written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0) throw failure("fsync", path_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw failure("close", path_, errno);
  }

  // False when something already stands under `target`, which stays as it is.
  bool place_at(const std::filesystem::path& target) {
    if (::link(path_.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) throw failure("link", target, errno);
    // A file system without hard links: moved under the name, which is never replaced either.
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      path_.clear();
      return true;
    }
    if (errno == EEXIST) return false;
    throw failure("rename", target, errno);
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// The new name kept through a crash; a folder that cannot be flushed loses nothing written.
void flush_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::filesystem::path write_export_file(const std::filesystem::path& folder, std::string_view from,
                                        std::string_view to, ExportFormat format, const std::string& text) {
  std::filesystem::create_directories(folder);
  const std::string stem = "Pendro_" + std::string(from) + "_" + std::string(to);
  // Appended: GCC 12 sees a false overlap in a string put in front of another.
  const std::string extension = std::string(".").append(export_extension(format));
  std::filesystem::path placed;
  {
    AsideFile aside(folder, stem + extension);
    aside.write_all(text);
    for (int counter = 1; placed.empty(); ++counter) {
      std::filesystem::path path =
          folder / (counter == 1 ? stem + extension : stem + "-" + std::to_string(counter) + extension);
      if (aside.place_at(path)) placed = path;
    }
  }
  flush_folder(folder);
  return placed;
}

}  // namespace pendro
