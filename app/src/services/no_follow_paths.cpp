#include "services/no_follow_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/small_file.h"

namespace pendro {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder holding `relative`'s last part, and that part's name; none when a part on the way is
// a link or not a folder, or `relative` names no entry (empty, or "." or "..").
std::optional<std::pair<OwnedFd, std::string>> parent_no_follow(const std::filesystem::path& root,
                                                                const std::filesystem::path& relative) {
  const std::string name = relative.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  auto parent = open_folder_no_follow(root, relative.parent_path());
  if (!parent) return std::nullopt;
  return std::pair{std::move(*parent), name};
}

// Removes the entry at `root` / `relative` when `wanted` accepts its type.
bool remove_entry_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative,
                            bool (*wanted)(mode_t)) {
  auto place = parent_no_follow(root, relative);
  if (!place) return false;
  struct stat info {};
  if (::fstatat(place->first.get(), place->second.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !wanted(info.st_mode)) {
    return false;
  }
  return ::unlinkat(place->first.get(), place->second.c_str(), 0) == 0;
}

}  // namespace

std::optional<OwnedFd> open_folder_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative) {
  if (relative.has_root_path()) return std::nullopt;
  OwnedFd folder(::open(root.c_str(), kFolderFlags));
  if (!folder.valid()) return std::nullopt;
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty()) continue;  // a trailing separator
    // A relative path of Pendro's list never climbs: ".." would leave the folder just checked.
    if (name == "." || name == "..") return std::nullopt;
    OwnedFd inner(::openat(folder.get(), name.c_str(), kFolderFlags));
    if (!inner.valid()) return std::nullopt;
    folder = std::move(inner);
  }
  return folder;
}

bool remove_file_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative) {
  return remove_entry_no_follow(root, relative, [](mode_t mode) { return S_ISREG(mode); });
}

bool remove_file_or_link_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative) {
  return remove_entry_no_follow(root, relative, [](mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); });
}

bool remove_empty_folder_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative) {
  auto place = parent_no_follow(root, relative);
  if (!place) return false;
  // AT_REMOVEDIR removes a folder only, never a link to one, and only once it is empty.
  return ::unlinkat(place->first.get(), place->second.c_str(), AT_REMOVEDIR) == 0;
}

bool is_file_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative) {
  auto place = parent_no_follow(root, relative);
  if (!place) return false;
  struct stat info {};
  return ::fstatat(place->first.get(), place->second.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> read_file_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative,
                                               std::size_t max_bytes) {
  auto place = parent_no_follow(root, relative);
  if (!place) return std::nullopt;
  // Non-blocking, so that a FIFO with no writer answers at once; checked before reading.
  OwnedFd file(::openat(place->first.get(), place->second.c_str(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) return std::nullopt;
  return read_small_open_file(file.get(), max_bytes);
}

}  // namespace pendro
