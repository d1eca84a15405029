#include "services/install_tree.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <system_error>
#include <variant>
#include <vector>

#include "services/small_file.h"

namespace pendro {
namespace {

constexpr std::size_t kListMaxBytes = 1u << 20;

std::string in_guillemets(const std::string& text) { return "« " + text + " »"; }

// A listed path: relative, made of plain names only, so that it cannot lead out of the tree or
// name the tree itself.
bool plain_relative(const std::string& line) {
  if (line.empty() || line.front() == '/' || line.back() == '/') return false;
  std::istringstream parts(line);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

// The folders that lead to `files`, each once.
std::set<std::filesystem::path> folders_of(const std::set<std::filesystem::path>& files) {
  std::set<std::filesystem::path> folders;
  for (const auto& file : files) {
    for (auto folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) folders.insert(folder);
  }
  return folders;
}

// The files the list of `root` names, the list itself among them; or why it cannot be trusted.
std::variant<std::set<std::filesystem::path>, std::string> listed_files(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path list_path = root / kInstalledFilesList;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(list_path, ec))) {
    return "la liste des fichiers de Pendro, " + std::string(kInstalledFilesList) + ", manque";
  }
  const std::optional<std::string> list = read_small_file(list_path, kListMaxBytes);
  if (!list) return "la liste des fichiers de Pendro, " + std::string(kInstalledFilesList) + ", est illisible";
  std::set<fs::path> files{fs::path(kInstalledFilesList)};
  std::istringstream lines(*list);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (!plain_relative(line)) return "la liste des fichiers de Pendro nomme un chemin refusé : " + in_guillemets(line);
    files.insert(fs::path(line));
  }
  return files;
}

}  // namespace

std::optional<std::string> foreign_in_install_tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  auto listed = listed_files(root);
  if (auto* why = std::get_if<std::string>(&listed)) return *why;
  const auto& files = std::get<std::set<fs::path>>(listed);
  const std::set<fs::path> folders = folders_of(files);

  std::error_code ec;
  // Links are never followed: one inside the tree counts as foreign, whatever it points at.
  fs::recursive_directory_iterator walk(root, fs::directory_options::none, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::path relative = walk->path().lexically_relative(root);
    const fs::file_status status = walk->symlink_status(ec);
    if (ec) break;
    if (fs::is_symlink(status)) return in_guillemets(relative.string()) + " est un lien";
    const bool ours = fs::is_directory(status) ? folders.contains(relative)
                                               : fs::is_regular_file(status) && files.contains(relative);
    if (!ours) return in_guillemets(relative.string()) + " n'appartient pas à Pendro";
  }
  if (ec) return "le dossier n'a pas pu être lu en entier (" + ec.message() + ")";
  return std::nullopt;
}

bool remove_install_tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  auto listed = listed_files(root);
  if (!std::holds_alternative<std::set<fs::path>>(listed)) return false;
  const auto& files = std::get<std::set<fs::path>>(listed);
  const fs::path list = kInstalledFilesList;
  std::error_code ec;
  // The list goes last: a removal cut short leaves the tree still telling what is Pendro's.
  for (const fs::path& file : files) {
    if (file != list && fs::is_regular_file(fs::symlink_status(root / file, ec))) fs::remove(root / file, ec);
  }
  fs::remove(root / list, ec);
  // Deepest first; a folder that still holds something stays (removing it fails).
  const std::set<fs::path> led_to = folders_of(files);
  std::vector<fs::path> folders(led_to.begin(), led_to.end());
  std::ranges::sort(folders, std::greater{}, [](const fs::path& p) { return std::distance(p.begin(), p.end()); });
  for (const fs::path& folder : folders) {
    if (fs::is_directory(fs::symlink_status(root / folder, ec))) fs::remove(root / folder, ec);
  }
  fs::remove(root, ec);
  return !fs::exists(fs::symlink_status(root, ec));
}

}  // namespace pendro
