#include "services/install_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>
#include <variant>
#include <vector>

#include "services/no_follow_paths.h"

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

// The companion's entry is the user's whatever the list says: a file or a link, never followed.
bool companion_entry(const std::filesystem::file_status& status) {
  return std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status);
}

// The files the list of `root` names, the list itself among them; or why it cannot be trusted.
// The list is read without following a link on its way: one swapped in would name another tree's files.
std::variant<std::set<std::filesystem::path>, ForeignItem> listed_files(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  using Kind = ForeignItem::Kind;
  if (!is_file_no_follow(root, kInstalledFilesList)) return ForeignItem{Kind::list_missing, kInstalledFilesList};
  const std::optional<std::string> list = read_file_no_follow(root, kInstalledFilesList, kListMaxBytes);
  if (!list) return ForeignItem{Kind::list_unreadable, kInstalledFilesList};
  std::set<fs::path> files{fs::path(kInstalledFilesList)};
  std::istringstream lines(*list);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (!plain_relative(line)) return ForeignItem{Kind::list_refused_path, line};
    files.insert(fs::path(line));
  }
  return files;
}

}  // namespace

const char* foreign_kind_name(ForeignItem::Kind kind) {
  using Kind = ForeignItem::Kind;
  switch (kind) {
    case Kind::not_listed: return "not_listed";
    case Kind::link: return "link";
    case Kind::list_missing: return "list_missing";
    case Kind::list_unreadable: return "list_unreadable";
    case Kind::list_refused_path: return "list_refused_path";
    case Kind::unreadable: return "unreadable";
    case Kind::user_folder: return "user_folder";
  }
  return "not_listed";
}

bool foreign_items_movable(const ForeignItem& first, std::size_t count) {
  if (count != 1) return false;
  return first.kind == ForeignItem::Kind::link || (first.kind == ForeignItem::Kind::not_listed && !first.folder);
}

std::string foreign_item_text(const ForeignItem& item) {
  using Kind = ForeignItem::Kind;
  switch (item.kind) {
    case Kind::not_listed: return in_guillemets(item.path) + " n'appartient pas à Pendro";
    case Kind::link: return in_guillemets(item.path) + " est un lien";
    case Kind::list_missing: return "la liste des fichiers de Pendro, " + item.path + ", manque";
    case Kind::list_unreadable: return "la liste des fichiers de Pendro, " + item.path + ", est illisible";
    case Kind::list_refused_path: return "la liste des fichiers de Pendro nomme un chemin refusé : " + in_guillemets(item.path);
    case Kind::unreadable: return "le dossier n'a pas pu être lu en entier (" + item.path + ")";
    case Kind::user_folder: return "il contient " + item.path + ", où sont vos fichiers ou vos données";
  }
  return {};
}

std::string foreign_items_text(const ForeignItem& first, std::size_t count) {
  if (count <= 1) return foreign_item_text(first);
  const std::string more = count == 2 ? "un autre élément" : std::to_string(count - 1) + " autres éléments";
  return in_guillemets(first.path) + " et " + more + " n'appartiennent pas à Pendro";
}

std::vector<ForeignItem> foreign_items_in_install_tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  using Kind = ForeignItem::Kind;
  auto listed = listed_files(root);
  if (auto* why = std::get_if<ForeignItem>(&listed)) return {*why};
  const auto& files = std::get<std::set<fs::path>>(listed);
  const std::set<fs::path> folders = folders_of(files);
  const fs::path companion = kCompanionPlace;

  std::vector<ForeignItem> foreign;
  std::error_code ec;
  // Links are never followed: one inside the tree counts as foreign, whatever it points at.
  fs::recursive_directory_iterator walk(root, fs::directory_options::none, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::path relative = walk->path().lexically_relative(root);
    const fs::file_status status = walk->symlink_status(ec);
    if (ec) break;
    if (relative == companion && companion_entry(status)) continue;
    if (fs::is_symlink(status)) {
      foreign.push_back({Kind::link, relative.string()});
    } else if (fs::is_directory(status)) {
      if (folders.contains(relative)) continue;
      // Counted once, with all it holds: `lib` is one item, however many files it holds.
      foreign.push_back({Kind::not_listed, relative.string(), true});
      walk.disable_recursion_pending();
    } else if (!fs::is_regular_file(status) || !files.contains(relative)) {
      foreign.push_back({Kind::not_listed, relative.string()});
    }
  }
  if (ec) return {ForeignItem{Kind::unreadable, ec.message()}};
  // The order of the folder's own listing is no order: the first named is the same at each check.
  std::ranges::sort(foreign, {}, &ForeignItem::path);
  return foreign;
}

std::optional<ForeignItem> foreign_in_install_tree(const std::filesystem::path& root) {
  auto foreign = foreign_items_in_install_tree(root);
  if (foreign.empty()) return std::nullopt;
  return foreign.front();
}

bool holds_companion(const std::filesystem::path& root) {
  std::error_code ec;
  return companion_entry(std::filesystem::symlink_status(root / kCompanionPlace, ec));
}

bool same_companion(const std::filesystem::path& a_root, const std::filesystem::path& b_root) {
  namespace fs = std::filesystem;
  const fs::path a = a_root / kCompanionPlace;
  const fs::path b = b_root / kCompanionPlace;
  struct stat first {}, second {};
  if (::lstat(a.c_str(), &first) != 0 || ::lstat(b.c_str(), &second) != 0) return false;
  if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
  std::error_code ec;
  if (S_ISLNK(first.st_mode) && S_ISLNK(second.st_mode)) return fs::read_symlink(a, ec) == fs::read_symlink(b, ec) && !ec;
  if (!S_ISREG(first.st_mode) || !S_ISREG(second.st_mode) || first.st_size != second.st_size) return false;
  std::ifstream one(a, std::ios::binary), other(b, std::ios::binary);
  return one && other && std::equal(std::istreambuf_iterator<char>(one), std::istreambuf_iterator<char>(),
                                    std::istreambuf_iterator<char>(other));
}

bool remove_install_tree(const std::filesystem::path& root, bool companion_carried) {
  namespace fs = std::filesystem;
  auto listed = listed_files(root);
  if (!std::holds_alternative<std::set<fs::path>>(listed)) return false;
  const auto& files = std::get<std::set<fs::path>>(listed);
  const fs::path list = kInstalledFilesList;
  if (companion_carried && holds_companion(root)) remove_file_or_link_no_follow(root, kCompanionPlace);
  // The list goes last: a removal cut short leaves the tree still telling what is Pendro's.
  for (const fs::path& file : files) {
    if (file != list) remove_file_no_follow(root, file);
  }
  remove_file_no_follow(root, list);
  // Deepest first; a folder that still holds something stays (removing it fails).
  const std::set<fs::path> led_to = folders_of(files);
  std::vector<fs::path> folders(led_to.begin(), led_to.end());
  std::ranges::sort(folders, std::greater{}, [](const fs::path& p) { return std::distance(p.begin(), p.end()); });
  for (const fs::path& folder : folders) remove_empty_folder_no_follow(root, folder);
  std::error_code ec;
  // `root` itself, never a link to a folder (remove() would take the link and leave the folder).
  if (!fs::is_symlink(fs::symlink_status(root, ec))) fs::remove(root, ec);
  return !fs::exists(fs::symlink_status(root, ec));
}

}  // namespace pendro
