/*
 * Works out where the running executable lies and whether the updater may replace that folder.
 * laid_out_root recognises an install layout, staging_holding tells whether it sits inside an
 * update's staging folder, and install_refusal_for chains these with the write, user-folder and
 * foreign-item checks into one InstallRefusal or none. install_refusal_code and
 * install_refusal_text turn a refusal into the page's code and a French message, while
 * runs_from_installed_copy separately rules out build and temporary folders.
 */
#include "services/install_location.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "services/update_staging.h"
#include "store/db.h"

namespace pendro {
namespace {

constexpr const char* kMetainfoName = "com.brovi.pendro.metainfo.xml";

// Whether `path` is `root` or lies inside it, component by component.
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root) {
  // The path iterator advances in step with root's, so "/tmp" holds "/tmp/a" but not "/tmpx/a",
  // which a plain string prefix test would accept.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// A path that cannot be resolved (missing or unreadable) is kept as given, so callers never fail
// here.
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
  // Canonical forms, because runs_from_installed_copy compares them with the canonical executable
  // path, and a linked /tmp would otherwise never match. A failing temp_directory_path just leaves
  // that entry out.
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
  // Walks every ancestor looking for a CMake cache; the break stops at the root, whose parent_path
  // is itself and would otherwise loop forever.
  for (auto folder = canonical.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (std::filesystem::exists(folder / "CMakeCache.txt", ec)) return false;
    if (folder == folder.root_path()) break;
  }
  return true;
}

namespace {

// ROOT when `exe` is ROOT/bin/<name> and ROOT holds Pendro's AppStream file.
std::optional<std::filesystem::path> laid_out_root(const std::filesystem::path& exe) {
  std::filesystem::path canonical = canonical_or_same(exe);
  std::filesystem::path bin = canonical.parent_path();
  // Example: /opt/p/bin/pendro-desktop gives root /opt/p, accepted only if /opt/p/share/metainfo
  // holds the AppStream file as a regular file.
  if (bin.filename() != "bin") return std::nullopt;
  std::filesystem::path root = bin.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(root / "share" / "metainfo" / kMetainfoName, ec)) return std::nullopt;
  return root;
}

// The staging folder `root` lies in: an install tree there is its "old" folder, its unpacked
// "tree", or the one folder the tree holds.
std::optional<std::filesystem::path> staging_holding(const std::filesystem::path& root) {
  // Two levels are checked: the parent, for an "old" folder or the unpacked tree, and the
  // grandparent, for the single folder inside the tree.
  for (const auto& folder : {root.parent_path(), root.parent_path().parent_path()}) {
    if (is_update_staging_name(folder.filename().string())) return folder;
  }
  return std::nullopt;
}

}  // namespace

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // Example: it's becomes 'it'\''s', each quote closing the quoted run, adding an escaped quote
  // and reopening it.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::optional<std::filesystem::path> install_folder_of(const std::filesystem::path& exe) {
  auto root = laid_out_root(exe);
  // A layout inside a staging folder is not an install folder; staged_copy_of handles that case
  // instead.
  if (!root || staging_holding(*root)) return std::nullopt;
  return root;
}

std::optional<StagedCopy> staged_copy_of(const std::filesystem::path& exe) {
  auto root = laid_out_root(exe);
  if (!root) return std::nullopt;
  auto staging = staging_holding(*root);
  if (!staging) return std::nullopt;
  return StagedCopy{*root, *staging, staging_install_folder(*staging)};
}

std::filesystem::path home_program(const std::filesystem::path& exe) {
  auto staged = staged_copy_of(exe);
  // Without a staging mark naming an install folder there is nowhere else to point, so `exe`
  // stands for itself.
  if (!staged || !staged->install_folder) return exe;
  return *staged->install_folder / "bin" / exe.filename();
}

std::string install_place(const std::filesystem::path& install_folder) {
  std::error_code ec;
  // symlink_status does not follow a link, so a dangling link counts as present, and any link is
  // reported as taken rather than installed.
  const std::filesystem::file_status status = std::filesystem::symlink_status(install_folder, ec);
  if (!std::filesystem::exists(status)) return "empty";
  // laid_out_root resolves the executable's path, so equality fails when its real location lies
  // elsewhere, as through a linked bin folder.
  if (!std::filesystem::is_symlink(status) && laid_out_root(install_folder / "bin" / "pendro-desktop") == install_folder) {
    return "installed";
  }
  return "taken";
}

std::vector<std::filesystem::path> user_folders() {
  std::vector<std::filesystem::path> folders;
  const char* home = std::getenv("HOME");
  // Only absolute values count: a relative HOME is ignored, and a relative or unset XDG variable
  // falls back to its default under the home folder, or is skipped when there is no home.
  const std::filesystem::path home_folder = home && home[0] == '/' ? home : "";
  if (!home_folder.empty()) folders.push_back(home_folder);
  for (const auto& [variable, fallback] : {std::pair{"XDG_DATA_HOME", ".local/share"}, std::pair{"XDG_CONFIG_HOME", ".config"},
                                           std::pair{"XDG_STATE_HOME", ".local/state"}}) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
      folders.emplace_back(value);
    } else if (!home_folder.empty()) {
      folders.push_back(home_folder / fallback);
    }
  }
  const std::filesystem::path db = db_path();
  // A relative database path names no fixed folder and is left out.
  if (db.is_absolute()) folders.push_back(db.parent_path());
  return folders;
}

bool install_refusal_movable(const InstallRefusal& refusal) {
  return refusal.kind == InstallRefusal::Kind::not_pendros_alone &&
         foreign_items_movable(refusal.foreign, refusal.foreign_count);
}

const char* install_refusal_code(const InstallRefusal& refusal) {
  switch (refusal.kind) {
    case InstallRefusal::Kind::not_installed: return "update_not_installed";
    case InstallRefusal::Kind::read_only: return "update_read_only";
    case InstallRefusal::Kind::not_pendros_alone: return "update_folder_not_own";
    case InstallRefusal::Kind::in_staging: return "update_in_staging";
  }
  // Reached only for a value outside the enum's named kinds.
  return "update_folder_not_own";
}

std::string install_refusal_text(const InstallRefusal& refusal) {
  switch (refusal.kind) {
    case InstallRefusal::Kind::not_installed:
      // Installed, this copy still refuses, and a Pendro started from the menu while it runs only
      // hands over to it: the way goes on past the install.
      return "Pendro ne tourne pas depuis un dossier d'installation (dossier de compilation ?) : il ne peut pas se "
             "remplacer lui-même. Pour recevoir ses mises à jour, installez-le : dans le dossier source de Pendro, "
             "exécutez bash scripts/install.sh, puis quittez cette copie et lancez Pendro depuis le menu des "
             "applications.";
    case InstallRefusal::Kind::read_only:
      return "Pendro est installé dans " + refusal.folder +
             ", un dossier que vous ne pouvez pas modifier : c'est le gestionnaire de paquets du système qui le met "
             "à jour.";
    case InstallRefusal::Kind::not_pendros_alone: {
      std::string text = "Pendro ne peut pas se mettre à jour lui-même : son dossier d'installation, " + refusal.folder +
                         ", ne lui appartient pas en entier (" +
                         foreign_items_text(refusal.foreign, refusal.foreign_count) + "). Rien n'a été modifié. ";
      // install.sh takes only a new or empty folder free of '%' (this one it would refuse for the same
      // items), and a copy started while Pendro runs hands over to the running one: Pendro is quit first.
      const std::string reinstall = "Pendro, réinstallez-le depuis son dossier source avec bash scripts/install.sh --prefix DOSSIER, "
                                    "DOSSIER étant un dossier nouveau ou vide dont le chemin ne contient pas « % », "
                                    "puis relancez-le depuis le menu des applications : il pourra alors se mettre à "
                                    "jour.";
      // A single stray file may be the user's, or another program's: both ways are told.
      if (install_refusal_movable(refusal)) {
        return text + "Si « " + refusal.foreign.path + " » est à vous, déplacez-le hors de ce dossier, puis vérifiez à "
                      "nouveau ; si un autre programme l'a mis là, laissez-le, quittez " + reinstall;
      }
      return text + "Quittez " + reinstall;
    }
    case InstallRefusal::Kind::in_staging: {
      std::string text = "Pendro tourne depuis " + refusal.copy +
                         ", la copie de son installation qu'une mise à jour interrompue a laissée dans son dossier de "
                         "travail, pas depuis son dossier d'installation";
      // An empty folder means the staging mark named no install folder, so there is no place to
      // move the copy back to.
      if (refusal.folder.empty()) {
        return text + " : aucune mise à jour ne s'installe dans cette copie. Remettez-la là où Pendro était installé.";
      }
      text += ", " + refusal.folder;
      if (refusal.place == "installed") {
        return text + ", où Pendro est installé : aucune mise à jour ne s'installe dans cette copie. Quittez-la et "
                      "lancez Pendro depuis son menu.";
      }
      // Quoting keeps each path one shell word in the suggested command even when it holds spaces
      // or quotes.
      const std::string move_back = "mv -T " + shell_quoted(refusal.copy) + " " + shell_quoted(refusal.folder);
      if (refusal.place == "empty") {
        return text + ", qui n'existe plus : son menu ne peut plus le lancer, et aucune mise à jour ne s'installe dans "
                      "cette copie. Remettez-la à sa place : " + move_back;
      }
      return text + ", qu'autre chose occupe : son menu ne peut plus le lancer, et aucune mise à jour ne s'installe "
                    "dans cette copie. Déplacez ailleurs ce qui occupe " + refusal.folder +
             ", puis remettez la copie à sa place : " + move_back;
    }
  }
  return {};
}

std::optional<InstallRefusal> install_folder_refusal(const std::filesystem::path& install_folder,
                                                     const std::vector<std::filesystem::path>& user_folders) {
  const std::string root = install_folder.string();
  // The named shared prefixes are refused even when the user can write them.
  const bool shared = root == "/" || root == "/usr" || root == "/usr/local" || root == "/opt";
  // The parent must be writable too, since the whole folder is replaced within it.
  if (shared || ::access(install_folder.c_str(), W_OK) != 0 ||
      ::access(install_folder.parent_path().c_str(), W_OK) != 0) {
    return InstallRefusal{InstallRefusal::Kind::read_only, root};
  }
  // The whole folder is replaced: it must be Pendro's alone.
  for (const auto& folder : user_folders) {
    // Both the resolved and the lexical form are tested, so a user folder that is a link into the
    // install folder, or that lies there only as written, is caught either way.
    const std::filesystem::path held = canonical_or_same(folder.lexically_normal());
    if (lies_under(held, install_folder) || lies_under(folder.lexically_normal(), install_folder)) {
      return InstallRefusal{InstallRefusal::Kind::not_pendros_alone, root,
                            ForeignItem{ForeignItem::Kind::user_folder, held.string()}};
    }
  }
  if (auto foreign = foreign_items_in_install_tree(install_folder); !foreign.empty()) {
    // Only the first foreign item is kept, with the total count for the message.
    return InstallRefusal{InstallRefusal::Kind::not_pendros_alone, root, foreign.front(), foreign.size()};
  }
  return std::nullopt;
}

std::optional<InstallRefusal> install_refusal_for(const std::filesystem::path& exe) {
  // A staged copy is checked first: its layout also satisfies laid_out_root, and install_folder_of
  // would only report it as not installed.
  if (auto staged = staged_copy_of(exe)) {
    // value_or("") leaves folder empty when the staging mark names no install folder, and place
    // then stays empty as well.
    InstallRefusal refusal{InstallRefusal::Kind::in_staging, staged->install_folder.value_or("").string()};
    refusal.copy = staged->copy.string();
    if (staged->install_folder) refusal.place = install_place(*staged->install_folder);
    return refusal;
  }
  auto folder = install_folder_of(exe);
  if (!folder) return InstallRefusal{InstallRefusal::Kind::not_installed, exe.string()};
  return install_folder_refusal(*folder, user_folders());
}

}  // namespace pendro
