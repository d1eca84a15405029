#include "services/update_staging.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/install_tree.h"
#include "services/no_follow_paths.h"

namespace pendro {
namespace {

constexpr std::string_view kPrefix = ".pendro-update-";
constexpr std::size_t kSuffixLength = 6;  // mkdtemp's XXXXXX
constexpr const char* kLockName = ".lock";
constexpr const char* kKeptMark = "KEPT";

constexpr std::size_t kMarkMaxBytes = 1u << 16;

// Whose a staging folder is, by its mark: none yet, the install folder it names, or one whose mark
// predates the name (an empty mark).
enum class Mark { none, this_install, another_install, unnamed };

Mark mark_of(const std::filesystem::path& folder, const std::filesystem::path& install_folder) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(folder / kKeptMark, ec))) return Mark::none;
  const auto named = read_file_no_follow(folder, kKeptMark, kMarkMaxBytes);
  if (!named) return Mark::another_install;  // a mark that cannot be read is no proof of being ours
  if (named->empty()) return Mark::unnamed;
  return *named == install_folder.string() ? Mark::this_install : Mark::another_install;
}

// The staging folders beside `install_folder`, each with its mark. A link is never followed: only
// a real folder of ours counts.
std::vector<std::pair<std::filesystem::path, Mark>> staging_folders(const std::filesystem::path& install_folder) {
  std::vector<std::pair<std::filesystem::path, Mark>> folders;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(install_folder.parent_path(), ec)) {
    if (!is_update_staging_name(item.path().filename().string())) continue;
    std::error_code status_error;
    if (!item.is_directory(status_error) || item.is_symlink(status_error)) continue;
    folders.emplace_back(item.path(), mark_of(item.path(), install_folder));
  }
  return folders;
}

// Whether nobody holds the folder's lock; a folder without one counts as free once it is old
// enough not to be one an update is still making.
bool free_to_remove(const std::filesystem::path& folder) {
  int fd = ::open((folder / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(folder, ec);
    return !ec && std::filesystem::file_time_type::clock::now() - written > std::chrono::minutes(1);
  }
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// The folders in `folder`, links never followed.
std::vector<std::filesystem::path> folders_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code status_error;
    if (item.is_directory(status_error) && !item.is_symlink(status_error)) folders.push_back(item.path());
  }
  return folders;
}

// What a marked folder holds once its update ended, or crashed during the swap: the install trees
// in it (the old one, or the unpacked one, at most one folder down) lose Pendro's listed files, and
// the companion where it is the twin of the one at `install_folder` (the update carried it, or the
// old folder went back there), and the folder goes once nothing else is in it. Whatever else there
// is stays, the folder with it.
void clear_marked_staging(const std::filesystem::path& folder, const std::filesystem::path& install_folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto clear_tree = [&ec, &install_folder](const fs::path& tree) {
    const bool twin = same_companion(tree, install_folder);
    if (fs::is_regular_file(fs::symlink_status(tree / kInstalledFilesList, ec))) {
      remove_install_tree(tree, twin);
    } else if (twin) {
      // A tree whose list an earlier start already took, down to the carried companion.
      remove_file_or_link_no_follow(tree, kCompanionPlace);
      remove_empty_folder_no_follow(tree, fs::path(kCompanionPlace).parent_path());
    }
  };
  for (const fs::path& item : folders_in(folder)) {
    clear_tree(item);
    for (const fs::path& inner : folders_in(item)) {
      clear_tree(inner);
      fs::remove(inner, ec);  // only once empty
    }
    fs::remove(item, ec);
  }
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    if (!is_staging_mark_name(item.path().filename().string())) return;
  }
  if (ec) return;
  fs::remove(folder / kLockName, ec);
  fs::remove(folder / kKeptMark, ec);
  fs::remove(folder, ec);
}

}  // namespace

bool is_update_staging_name(std::string_view name) {
  return name.size() == kPrefix.size() + kSuffixLength && name.starts_with(kPrefix);
}

bool is_staging_mark_name(std::string_view name) { return name == kLockName || name == kKeptMark; }

std::optional<std::filesystem::path> staging_install_folder(const std::filesystem::path& staging) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(staging / kKeptMark, ec))) return std::nullopt;
  const auto named = read_file_no_follow(staging, kKeptMark, kMarkMaxBytes);
  if (!named || named->empty() || (*named)[0] != '/') return std::nullopt;
  return std::filesystem::path(*named);
}

UpdateStaging::UpdateStaging(const std::filesystem::path& install_folder) : install_folder_(install_folder) {
  std::string pattern = (install_folder.parent_path() / (std::string(kPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
  lock_ = ::open((path_ / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_ >= 0) ::flock(lock_, LOCK_EX);
}

UpdateStaging::~UpdateStaging() {
  if (!path_.empty() && !kept_) {
    if (marked_) {
      clear_marked_staging(path_, install_folder_);
    } else {
      std::error_code ec;
      std::filesystem::remove_all(path_, ec);
    }
  }
  if (lock_ >= 0) ::close(lock_);
}

int UpdateStaging::mark_kept() {
  if (path_.empty()) return ENOENT;
  if (marked_) return 0;
  int fd = ::open((path_ / kKeptMark).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  // The install folder it belongs to, so that a sibling install neither tidies nor lists it.
  const std::string owner = install_folder_.string();
  std::size_t written = 0;
  int error = 0;
  while (written < owner.size()) {
    ssize_t n = ::write(fd, owner.data() + written, owner.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    // Nothing of the install folder's has come in yet: a mark that does not name it goes.
    ::unlink((path_ / kKeptMark).c_str());
    return error;
  }
  marked_ = true;
  return 0;
}

void UpdateStaging::keep() {
  if (path_.empty()) return;
  mark_kept();
  kept_ = true;
}

void remove_stale_update_staging(const std::filesystem::path& install_folder) {
  for (const auto& [folder, mark] : staging_folders(install_folder)) {
    if (mark == Mark::another_install || !free_to_remove(folder)) continue;
    if (mark != Mark::none) {
      clear_marked_staging(folder, install_folder);
      continue;
    }
    // Never marked: it holds only a download and what it unpacked, never a file of the install's.
    std::error_code remove_error;
    std::filesystem::remove_all(folder, remove_error);
  }
}

std::vector<std::filesystem::path> kept_update_staging(const std::filesystem::path& install_folder) {
  std::vector<std::filesystem::path> kept;
  for (const auto& [folder, mark] : staging_folders(install_folder)) {
    if ((mark == Mark::this_install || mark == Mark::unnamed) && free_to_remove(folder)) kept.push_back(folder);
  }
  std::ranges::sort(kept);
  return kept;
}

}  // namespace pendro
