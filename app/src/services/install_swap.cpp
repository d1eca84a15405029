#include "services/install_swap.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "services/install_tree.h"

namespace pendro {
namespace {

std::string failed(int error) {
  return "Le remplacement de Pendro a échoué (" + std::string(std::strerror(error)) +
         ") : la version installée reste en place.";
}

// The old folder goes file by file from its list. Whatever else came into it after it was checked
// (a file saved there during the download) is no one's to delete: the folder is kept beside the
// install folder, named so that its owner finds it, rather than left in the staging folder that
// goes whole.
void remove_old_tree(const std::filesystem::path& old_tree, const std::filesystem::path& install_root) {
  if (remove_install_tree(old_tree)) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  if (::localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".kept-";
    name += stamp;
    if (attempt > 0) {
      name += '-';
      name += std::to_string(attempt);
    }
    std::filesystem::path kept = install_root;
    kept += name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(kept, ec))) continue;
    std::filesystem::rename(old_tree, kept, ec);
    return;
  }
}

}  // namespace

std::optional<std::string> swap_install_folder(const std::filesystem::path& install_root,
                                               const std::filesystem::path& new_tree,
                                               const std::filesystem::path& old_place) {
  // One atomic exchange where the file system allows it: there is never a moment without Pendro.
  if (::renameat2(AT_FDCWD, new_tree.c_str(), AT_FDCWD, install_root.c_str(), RENAME_EXCHANGE) == 0) {
    remove_old_tree(new_tree, install_root);  // new_tree now names the old folder
    return std::nullopt;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return failed(errno);
  // Two renames otherwise, the old folder put back when the second one fails.
  if (::rename(install_root.c_str(), old_place.c_str()) != 0) return failed(errno);
  if (::rename(new_tree.c_str(), install_root.c_str()) != 0) {
    int error = errno;
    ::rename(old_place.c_str(), install_root.c_str());
    return failed(error);
  }
  remove_old_tree(old_place, install_root);
  return std::nullopt;
}

}  // namespace pendro
