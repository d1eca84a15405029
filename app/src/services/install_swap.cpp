#include "services/install_swap.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace pendro {
namespace {

std::string failed(int error) {
  return "Le remplacement de Pendro a échoué (" + std::string(std::strerror(error)) +
         ") : la version installée reste en place.";
}

}  // namespace

std::optional<std::string> swap_install_folder(const std::filesystem::path& install_root,
                                               const std::filesystem::path& new_tree,
                                               const std::filesystem::path& old_place) {
  // One atomic exchange where the file system allows it: there is never a moment without Pendro.
  if (::renameat2(AT_FDCWD, new_tree.c_str(), AT_FDCWD, install_root.c_str(), RENAME_EXCHANGE) == 0) {
    std::error_code ec;
    std::filesystem::remove_all(new_tree, ec);  // now the old folder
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
  std::error_code ec;
  std::filesystem::remove_all(old_place, ec);
  return std::nullopt;
}

}  // namespace pendro
