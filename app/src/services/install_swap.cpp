#include "services/install_swap.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>

#include "services/install_tree.h"
#include "services/no_follow_paths.h"

namespace pendro {
namespace {

namespace fs = std::filesystem;

// The renames of one swap: the hooks' where a test gave them, the system's otherwise.
class Renames {
 public:
  explicit Renames(const SwapHooks& hooks) : hooks_(hooks) {}

  int exchange(const fs::path& a, const fs::path& b) const {
    if (hooks_.exchange) return hooks_.exchange(a, b);
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
  }
  int rename(const fs::path& from, const fs::path& to) const {
    if (hooks_.rename) return hooks_.rename(from, to);
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

 private:
  const SwapHooks& hooks_;
};

struct Exchange {
  int error = 0;  // errno, 0 when done
  // The folder that was at `to` left it and could not be put back: it lies at `aside`.
  bool stranded = false;
};

// Puts `from` at `to`, where a folder already is, and that folder at `from`: one atomic exchange
// where the file system allows it, two renames through `aside` otherwise, the first undone when
// the second fails. `through` tells where the folder that was at `to` now lies.
Exchange exchange_folders(const Renames& renames, const fs::path& from, const fs::path& to, const fs::path& aside,
                          fs::path& through) {
  const int exchanged = renames.exchange(from, to);
  if (exchanged == 0) {
    through = from;
    return {};
  }
  if (exchanged != EINVAL && exchanged != ENOSYS && exchanged != ENOTSUP) return {exchanged};
  if (int moved = renames.rename(to, aside)) return {moved};
  if (int placed = renames.rename(from, to)) {
    // The way back is checked too: a folder left at `aside` unsaid would be taken for leftovers.
    return {placed, renames.rename(aside, to) != 0};
  }
  through = aside;
  return {};
}

// The companion's entry as it is (a file keeps its inode, a link stays that link): a hard link
// where the file system allows one, a copy otherwise. Returns errno, 0 when done.
int carry_companion(const fs::path& from_root, const fs::path& to_root) {
  const fs::path from = from_root / kCompanionPlace;
  const fs::path to = to_root / kCompanionPlace;
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (ec) return ec.value();
  if (fs::exists(fs::symlink_status(to, ec))) {
    fs::remove(to, ec);
    if (ec) return ec.value();
  }
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return 0;
  if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
  if (fs::is_symlink(fs::symlink_status(from, ec))) {
    const fs::path target = fs::read_symlink(from, ec);
    if (ec) return ec.value();
    fs::create_symlink(target, to, ec);
    return ec.value();
  }
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return ec.value();
  struct stat info {};
  if (::stat(from.c_str(), &info) == 0) {
    ::chmod(to.c_str(), info.st_mode & 07777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
  }
  return 0;
}

std::string now_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  if (::localtime_r(&now, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

std::size_t name_max_of(const fs::path& folder) {
  long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// Whatever is left of the old folder is no one's to delete: it goes beside the install folder,
// named so that its owner finds it, before a single file of it is removed. Then only Pendro's
// listed files go from there; the folder stays when anything else is in it. Returns errno when it
// could not be moved (nothing removed then), else 0 with `kept` set when it stays.
int set_old_tree_aside(const fs::path& old_tree, const fs::path& install_root, std::optional<fs::path>& kept) {
  const std::string stamp = now_stamp();
  const std::size_t name_max = name_max_of(install_root.parent_path());
  int error = EEXIST;
  fs::path aside;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    aside = kept_folder_name(install_root, stamp, attempt, name_max);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    // RENAME_NOREPLACE: a folder made under the same name meanwhile is never overwritten.
    error = ::renameat2(AT_FDCWD, old_tree.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
      error = ::rename(old_tree.c_str(), aside.c_str()) == 0 ? 0 : errno;
    }
  }
  if (error != 0) return error;
  if (!remove_install_tree(aside, same_companion(aside, install_root))) kept = aside;
  return 0;
}

// A tree that was at the install folder's place and may not go back there: beside the install
// folder as a kept folder where it can be moved, else where it lies, with only Pendro's listed
// files taken from it either way. Where what is left lies, if anything is.
std::optional<fs::path> leave_only_what_is_not_pendros(const fs::path& tree, const fs::path& install_root) {
  std::optional<fs::path> kept;
  if (set_old_tree_aside(tree, install_root, kept) == 0) return kept;
  if (remove_install_tree(tree, same_companion(tree, install_root))) return std::nullopt;
  return tree;
}

// A new tree that never took the install folder's place is this update's own: its listed files
// go, and whatever stands at the companion's place (the carried twin, or the bundle's).
void drop_new_tree(const fs::path& new_tree) {
  remove_file_or_link_no_follow(new_tree, kCompanionPlace);
  remove_install_tree(new_tree);
}

// The old folder left the install folder's place and could not go back (`error`: errno): where it
// lies, and what stands at its place now, nothing or something else.
UpdateFailure stranded_failure(int error, const fs::path& install_root, const fs::path& old_at) {
  std::error_code ec;
  const bool empty = !fs::exists(fs::symlink_status(install_root, ec));
  const std::string root = install_root.string();
  UpdateFailure failure = update_failure(
      "update_swap_stranded",
      "Le remplacement de Pendro a échoué (" + std::string(std::strerror(error)) +
          ") et l'ancien dossier de Pendro n'a pas pu être remis à sa place : il se trouve maintenant dans " +
          old_at.string() + ", et " + (empty ? root + " n'existe plus" : "autre chose occupe " + root) +
          ". Remettez-le à sa place avant de quitter Pendro, sans quoi il ne pourra plus démarrer.",
      old_at.string());
  failure.install_folder = root;
  failure.place = empty ? "empty" : "taken";
  return failure;
}

}  // namespace

fs::path kept_folder_name(const fs::path& install_root, const std::string& stamp, int attempt, std::size_t name_max) {
  // Built piece by piece: GCC 12's Release build takes "-" + a temporary for an overlapping copy.
  std::string suffix = ".kept-";
  suffix += stamp;
  if (attempt > 0) {
    suffix += '-';
    suffix += std::to_string(attempt);
  }
  std::string name = install_root.filename().string();
  if (name.size() + suffix.size() > name_max) {
    std::size_t cut = name_max > suffix.size() ? name_max - suffix.size() : 0;
    // Back to the start of a UTF-8 character: never half of one.
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(std::min(cut, name.size()));
  }
  return install_root.parent_path() / (name + suffix);
}

std::vector<fs::path> kept_folders_beside(const fs::path& install_root) {
  static const std::regex kept_tail(R"((\d{8}-\d{6})(?:-([1-9]\d?))?)");
  const std::size_t name_max = name_max_of(install_root.parent_path());
  struct Kept {
    fs::path path;
    std::string stamp;
    int attempt;
  };
  std::vector<Kept> kept;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(install_root.parent_path(), ec)) {
    std::smatch match;
    const std::string name = item.path().filename().string();
    constexpr std::string_view marker = ".kept-";
    const std::size_t mark = name.rfind(marker);
    if (mark == std::string::npos) continue;
    // Matched on its own: a line break in the folder's name, which a name may hold, is no end.
    const std::string tail = name.substr(mark + marker.size());
    if (!std::regex_match(tail, match, kept_tail)) continue;
    const int attempt = match[2].matched ? std::stoi(match[2].str()) : 0;
    // The very name this folder's update or reinstall would have made: the same cut of the same
    // folder's name, so that `pendro-beta`'s kept folders are never `pendro`'s.
    if (kept_folder_name(install_root, match[1].str(), attempt, name_max).filename() != name) continue;
    std::error_code status_error;
    if (item.is_directory(status_error) && !item.is_symlink(status_error)) kept.push_back({item.path(), match[1], attempt});
  }
  // The stamp sorts by time; attempts within one second by their number.
  std::ranges::sort(kept, [](const Kept& a, const Kept& b) {
    return std::tie(a.stamp, a.attempt) < std::tie(b.stamp, b.attempt);
  });
  std::vector<fs::path> paths;
  for (auto& item : kept) paths.push_back(std::move(item.path));
  return paths;
}

std::optional<FinishedRemoval> finish_set_aside_removal(const fs::path& kept, const fs::path& install_root) {
  std::error_code ec;
  const fs::path list = kept / kInstalledFilesList;
  if (!fs::is_regular_file(fs::symlink_status(list, ec))) return std::nullopt;
  FinishedRemoval finished;
  finished.folder_gone = remove_install_tree(kept, same_companion(kept, install_root));
  finished.list_gone = !fs::exists(fs::symlink_status(list, ec));
  return finished;
}

UpdateFailure swap_failure(int error) {
  return update_failure("update_swap_failed",
                        "Le remplacement de Pendro a échoué (" + std::string(std::strerror(error)) +
                            ") : la version installée reste en place.",
                        std::strerror(error));
}

SwapOutcome swap_install_folder(const fs::path& install_root, const fs::path& new_tree, const fs::path& old_place,
                                const SwapHooks& hooks) {
  if (holds_companion(install_root)) {
    if (int error = carry_companion(install_root, new_tree)) {
      drop_new_tree(new_tree);
      const std::string companion_path = (install_root / kCompanionPlace).string();
      return {update_failure("update_companion_failed",
                             "Le programme compagnon, " + companion_path +
                                 ", n'a pas pu être repris dans la nouvelle version (" + std::strerror(error) +
                                 ") : la version installée reste en place.",
                             companion_path)};
    }
  }
  const Renames renames(hooks);
  SwapOutcome outcome;
  fs::path old_tree;
  const Exchange forward = exchange_folders(renames, new_tree, install_root, old_place, old_tree);
  if (forward.stranded) {
    // Nothing more is touched: the old folder is the installed program, whole, where it lies.
    outcome.failure = stranded_failure(forward.error, install_root, old_place);
    outcome.stranded = old_place;
    return outcome;
  }
  if (forward.error) {
    drop_new_tree(new_tree);
    outcome.failure = swap_failure(forward.error);
    return outcome;
  }
  if (hooks.swapped_in) hooks.swapped_in();
  const int error = set_old_tree_aside(old_tree, install_root, outcome.kept);
  if (error == 0) return outcome;
  // Nothing of the old folder has gone yet: it takes its place again rather than lose what came
  // into it. The new folder, back at `new_tree`, was the install folder meanwhile: what was
  // written into it by path is no one's to delete either.
  fs::path back;
  const Exchange undo = exchange_folders(renames, old_tree, install_root, new_tree, back);
  if (undo.stranded) {
    // Neither folder is at the install folder's place: both stay whole where they lie.
    outcome.failure = stranded_failure(undo.error, install_root, old_tree);
    outcome.stranded = old_tree;
    return outcome;
  }
  if (undo.error == 0) {
    outcome.failure = update_failure("update_set_aside_failed",
                                     "L'ancien dossier de Pendro n'a pas pu être mis de côté à côté de " +
                                         install_root.string() + " (" + std::strerror(error) +
                                         ") : la version installée reste en place.",
                                     install_root.string());
    outcome.kept = leave_only_what_is_not_pendros(new_tree, install_root);
    return outcome;
  }
  // Nothing moved back: the new version stays in place, and the old folder where it lies, bare of
  // Pendro's files; the caller keeps that place from any later removal.
  outcome.kept = leave_only_what_is_not_pendros(old_tree, install_root);
  return outcome;
}

}  // namespace pendro
