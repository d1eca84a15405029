#include "reports/export_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

namespace pendro {
namespace {

std::filesystem::filesystem_error failure(const char* what, const std::filesystem::path& path, int error) {
  return std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

constexpr std::string_view kPartMark = ".part-";

// A part file of a process that no longer runs is left for this long: its pid is that of a process
// this one may not see (an export on another machine sharing the folder, or in another pid
// namespace), and no export writes its part file for minutes.
constexpr std::int64_t kLeftoverSeconds = 10 * 60;

// A file this export made under a name that was free, exclusively: removed again when it goes,
// unless kept, and only while the name still holds the file it made.
class MadeFile {
 public:
  MadeFile() = default;
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;
  ~MadeFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) remove();
  }

  // False when something already stands under `path`, a dangling link included; a failure names
  // `shown` in its error.
  bool make(const std::filesystem::path& path, const std::filesystem::path& shown) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      if (errno == EEXIST) return false;
      throw failure("open", shown, errno);
    }
    if (::fstat(fd_, &made_) != 0) {
      const int error = errno;
      ::unlink(path.c_str());  // just made, and without its identity remove() would leave it
      throw failure("fstat", shown, error);
    }
    path_ = path;
    return true;
  }

  const std::filesystem::path& path() const { return path_; }
  // The file system's own time when the file was made.
  const timespec& made_at() const { return made_.st_mtim; }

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

  void keep() { kept_ = true; }

  void remove() {
    if (path_.empty()) return;
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == made_.st_dev && now.st_ino == made_.st_ino) {
      ::unlink(path_.c_str());
    }
    path_.clear();
  }

 private:
  std::filesystem::path path_;
  struct stat made_ {};
  int fd_ = -1;
  bool kept_ = false;
};

enum class Placing { placed, taken, unsupported };

// Gives the file written aside the name `target` unless something stands there, which stays as it is.
Placing place_at(const MadeFile& aside, const std::filesystem::path& target, const ExportNaming& naming) {
  int error = naming.link(aside.path(), target);
  if (error == 0) return Placing::placed;
  if (error == EEXIST) return Placing::taken;
  if (error != EPERM && error != ENOSYS && error != ENOTSUP && error != EOPNOTSUPP) throw failure("link", target, error);
  // A file system without hard links: moved under the name, which is never replaced either.
  error = naming.rename_noreplace(aside.path(), target);
  if (error == 0) return Placing::placed;
  if (error == EEXIST) return Placing::taken;
  // Nor that rename (a FUSE mount): left to the caller, who makes the file under its name.
  if (error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP) return Placing::unsupported;
  throw failure("rename", target, error);
}

// The pid in an export's part file name, ".Pendro_{from}_{to}.{csv|json}.part-{pid}-{n}"; none for
// any other name.
std::optional<pid_t> part_file_pid(std::string_view name) {
  constexpr std::string_view prefix = ".Pendro_";
  const std::size_t mark = name.rfind(kPartMark);
  if (!name.starts_with(prefix) || mark == std::string_view::npos || mark < prefix.size()) return std::nullopt;
  const std::string_view exported = name.substr(prefix.size(), mark - prefix.size());
  if (exported.find('_') == std::string_view::npos || !(exported.ends_with(".csv") || exported.ends_with(".json"))) {
    return std::nullopt;
  }
  const std::string_view rest = name.substr(mark + kPartMark.size());
  const std::size_t dash = rest.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) {
    return std::nullopt;
  }
  long long pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc() || pid <= 0 || pid > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(pid);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes from the folder, and from it alone, the part files that exports stopped halfway (killed,
// their machine gone down) left there: regular files by the exact name, of a process that no longer
// runs, made long enough before `now` (the file system's time, so that no clock of another machine
// sharing the folder counts). Links are never followed; what cannot be read or removed stays.
void remove_leftovers(const std::filesystem::path& folder, const timespec& now) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* item = ::readdir(dir.get())) {
    const std::optional<pid_t> pid = part_file_pid(item->d_name);
    if (!pid) continue;
    struct stat found {};
    if (::fstatat(fd, item->d_name, &found, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(found.st_mode)) continue;
    if (now.tv_sec - found.st_mtim.tv_sec < kLeftoverSeconds) continue;
    if (::kill(*pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(fd, item->d_name, 0);
  }
}

// The new name kept through a crash; a folder that cannot be flushed loses nothing written.
void flush_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

const ExportNaming& system_export_naming() {
  static const ExportNaming naming{
      [](const std::filesystem::path& from, const std::filesystem::path& to) {
        return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
      },
      [](const std::filesystem::path& from, const std::filesystem::path& to) {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
      }};
  return naming;
}

std::filesystem::path write_export_file(const std::filesystem::path& folder, std::string_view from,
                                        std::string_view to, ExportFormat format, const std::string& text,
                                        const ExportNaming& naming) {
  std::filesystem::create_directories(folder);
  const std::string stem = "Pendro_" + std::string(from) + "_" + std::string(to);
  // Appended: GCC 12 sees a false overlap in a string put in front of another.
  const std::string extension = std::string(".").append(export_extension(format));
  auto name_at = [&](int counter) {
    return folder / (counter == 1 ? stem + extension : stem + "-" + std::to_string(counter) + extension);
  };
  std::filesystem::path placed;
  {
    MadeFile aside;
    const std::string prefix = "." + stem + extension + std::string(kPartMark) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; !aside.make(folder / (prefix + std::to_string(attempt)), name_at(1)); ++attempt) {
    }
    remove_leftovers(folder, aside.made_at());
    aside.write_all(text);
    bool in_place = false;
    for (int counter = 1; placed.empty(); ++counter) {
      const std::filesystem::path path = name_at(counter);
      if (in_place) {
        // A stop halfway leaves this file part-written under its name: no file system here can
        // give a whole file its name without risking one that stands there.
        MadeFile file;
        if (!file.make(path, path)) continue;
        file.write_all(text);
        file.keep();
        placed = path;
        continue;
      }
      switch (place_at(aside, path, naming)) {
        case Placing::placed:
          placed = path;
          break;
        case Placing::taken:
          break;
        case Placing::unsupported:
          aside.remove();
          in_place = true;
          --counter;
          break;
      }
    }
  }
  flush_folder(folder);
  return placed;
}

}  // namespace pendro
