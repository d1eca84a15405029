#include "services/install_location.h"

#include <unistd.h>

#include <system_error>

namespace pendro {
namespace {

constexpr const char* kMetainfoName = "com.brovi.pendro.metainfo.xml";

// Whether `path` is `root` or lies inside it, component by component.
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::filesystem::path canonical_or_same(const std::filesystem::path& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  return ec ? path : canonical;
}

}  // namespace

std::vector<std::filesystem::path> default_temporary_roots() {
  std::vector<std::filesystem::path> roots;
  std::error_code ec;
  auto temp = std::filesystem::temp_directory_path(ec);
  if (!ec) roots.push_back(canonical_or_same(temp));
  for (const char* root : {"/tmp", "/var/tmp", "/dev/shm"}) roots.push_back(canonical_or_same(root));
  return roots;
}

bool runs_from_installed_copy(const std::filesystem::path& exe, const std::vector<std::filesystem::path>& temporary_roots) {
  std::filesystem::path canonical = canonical_or_same(exe);
  for (const auto& root : temporary_roots) {
    if (lies_under(canonical, root)) return false;
  }
  std::error_code ec;
  for (auto folder = canonical.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (std::filesystem::exists(folder / "CMakeCache.txt", ec)) return false;
    if (folder == folder.root_path()) break;
  }
  return true;
}

std::optional<std::filesystem::path> install_folder_of(const std::filesystem::path& exe) {
  std::filesystem::path canonical = canonical_or_same(exe);
  std::filesystem::path bin = canonical.parent_path();
  if (bin.filename() != "bin") return std::nullopt;
  std::filesystem::path root = bin.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(root / "share" / "metainfo" / kMetainfoName, ec)) return std::nullopt;
  return root;
}

std::optional<std::string> install_folder_refusal(const std::filesystem::path& install_folder) {
  const std::string root = install_folder.string();
  const bool shared = root == "/" || root == "/usr" || root == "/usr/local" || root == "/opt";
  if (shared || ::access(install_folder.c_str(), W_OK) != 0 ||
      ::access(install_folder.parent_path().c_str(), W_OK) != 0) {
    return "Pendro est installé dans " + root +
           ", un dossier que vous ne pouvez pas modifier : c'est le gestionnaire de paquets du système qui "
           "le met à jour.";
  }
  return std::nullopt;
}

}  // namespace pendro
