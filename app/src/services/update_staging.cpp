#include "services/update_staging.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/install_tree.h"

namespace pendro {
namespace {

constexpr std::string_view kPrefix = ".pendro-update-";
constexpr std::size_t kSuffixLength = 6;  // mkdtemp's XXXXXX
constexpr const char* kLockName = ".lock";
constexpr const char* kKeptMark = "KEPT";

bool is_staging_name(const std::string& name) {
  return name.size() == kPrefix.size() + kSuffixLength && name.starts_with(kPrefix);
}

// The staging folders in `parent`, each with whether an update kept it. A link is never followed:
// only a real folder of ours counts.
std::vector<std::pair<std::filesystem::path, bool>> staging_folders(const std::filesystem::path& parent) {
  std::vector<std::pair<std::filesystem::path, bool>> folders;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(parent, ec)) {
    if (!is_staging_name(item.path().filename().string())) continue;
    std::error_code status_error;
    if (!item.is_directory(status_error) || item.is_symlink(status_error)) continue;
    const bool kept = std::filesystem::exists(std::filesystem::symlink_status(item.path() / kKeptMark, status_error));
    folders.emplace_back(item.path(), kept);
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

// What a crash during the swap left in a kept folder: the install trees in it (the old one, or the
// unpacked one, at most one folder down) lose Pendro's listed files, and the folder goes once
// nothing else is in it. Whatever else there is stays, the folder with it.
void clear_crashed_staging(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto clear_tree = [&ec](const fs::path& tree) {
    if (fs::is_regular_file(fs::symlink_status(tree / kInstalledFilesList, ec))) remove_install_tree(tree);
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
    const std::string name = item.path().filename().string();
    if (name != kLockName && name != kKeptMark) return;
  }
  if (ec) return;
  fs::remove(folder / kLockName, ec);
  fs::remove(folder / kKeptMark, ec);
  fs::remove(folder, ec);
}

}  // namespace

UpdateStaging::UpdateStaging(const std::filesystem::path& parent) {
  std::string pattern = (parent / (std::string(kPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
  lock_ = ::open((path_ / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_ >= 0) ::flock(lock_, LOCK_EX);
}

UpdateStaging::~UpdateStaging() {
  std::error_code ec;
  if (!path_.empty() && !kept_) std::filesystem::remove_all(path_, ec);
  if (lock_ >= 0) ::close(lock_);
}

int UpdateStaging::mark_kept() {
  if (path_.empty()) return ENOENT;
  int fd = ::open((path_ / kKeptMark).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  return ::close(fd) == 0 ? 0 : errno;
}

void UpdateStaging::keep() {
  if (path_.empty()) return;
  mark_kept();
  kept_ = true;
}

void remove_stale_update_staging(const std::filesystem::path& parent) {
  for (const auto& [folder, kept] : staging_folders(parent)) {
    if (!free_to_remove(folder)) continue;
    if (kept) {
      clear_crashed_staging(folder);
      continue;
    }
    std::error_code remove_error;
    std::filesystem::remove_all(folder, remove_error);
  }
}

std::vector<std::filesystem::path> kept_update_staging(const std::filesystem::path& parent) {
  std::vector<std::filesystem::path> kept;
  for (const auto& [folder, marked] : staging_folders(parent)) {
    if (marked && free_to_remove(folder)) kept.push_back(folder);
  }
  return kept;
}

}  // namespace pendro
