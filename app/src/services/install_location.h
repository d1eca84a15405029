// Where the running program lies: an installed copy, or a build or temporary folder from which the
// assistant's hooks must not be installed (they would point at a program that is about to go).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/install_tree.h"

namespace pendro {

// Why the updater may not replace the install folder itself.
struct InstallRefusal {
  enum class Kind {
    not_installed,      // run from a build folder or a stray copy: nothing to replace
    read_only,          // a shared system prefix, or a folder the user cannot write
    not_pendros_alone,  // the folder holds something else (`foreign`)
    in_staging,         // a copy in an update's staging folder, away from its install folder
  };
  Kind kind;
  // The install folder; for not_installed, the running program; for in_staging, the one the
  // staging folder's mark names (empty when it names none).
  std::string folder;
  ForeignItem foreign{};         // for not_pendros_alone, the first thing in it that is not Pendro's
  std::size_t foreign_count = 1;  // and how many there are, that one included
  // For in_staging: the copy's own folder, and what stands at `folder` now: "empty" (nothing),
  // "installed" (a Pendro install), "taken" (anything else); empty when `folder` is.
  std::string copy;
  std::string place;

  bool operator==(const InstallRefusal&) const = default;
};

// Whether moving the one foreign item out may be all that a folder refused as not Pendro's alone
// needs (`foreign_items_movable`).
bool install_refusal_movable(const InstallRefusal& refusal);

// The refusal's code on the page ("update_not_installed", "update_read_only",
// "update_folder_not_own", "update_in_staging").
const char* install_refusal_code(const InstallRefusal& refusal);
// `text` as one word for a POSIX shell: in single quotes, each of its own written '\''.
std::string shell_quoted(const std::string& text);
// The refusal in French, as the updater's log reads it.
std::string install_refusal_text(const InstallRefusal& refusal);

// Whether a program at `exe` runs from an installed copy: not from a CMake build tree (no folder
// above it holds a CMakeCache.txt) and not from a temporary folder (`temporary_roots`, compared
// component by component on the canonical path).
bool runs_from_installed_copy(const std::filesystem::path& exe, const std::vector<std::filesystem::path>& temporary_roots);
// TMPDIR (or the system's temporary folder), /tmp, /var/tmp and /dev/shm.
std::vector<std::filesystem::path> default_temporary_roots();

// The install folder of a program at `exe` (canonical): ROOT when `exe` is ROOT/bin/<name> and
// ROOT holds Pendro's AppStream file, as `cmake --install` lays it out; none otherwise (a build
// folder, a stray copy, a copy inside an update's staging folder).
std::optional<std::filesystem::path> install_folder_of(const std::filesystem::path& exe);

// A copy of Pendro laid out as an install folder inside an update's staging folder: the old install
// folder that a swap could not put back, or what a crash during the swap left there. Its menu entry
// points at the install folder, so it is never one to update in place.
struct StagedCopy {
  std::filesystem::path copy;                         // the copy's folder (canonical)
  std::filesystem::path staging;                      // the staging folder it lies in
  std::optional<std::filesystem::path> install_folder;  // the one the staging folder's mark names
};
std::optional<StagedCopy> staged_copy_of(const std::filesystem::path& exe);
// The program that `exe` stands for: for a copy in a staging folder whose mark names its install
// folder, the same program in that install folder, where its way back puts it (the login entry
// names that one, never the copy about to move); `exe` otherwise.
std::filesystem::path home_program(const std::filesystem::path& exe);
// What stands at `install_folder`: "empty", "installed" (a Pendro install) or "taken".
std::string install_place(const std::filesystem::path& install_folder);
// The folders that replacing an install folder must never take with it: the home folder, the
// XDG data, config and state folders (their defaults when unset) and the database's folder.
std::vector<std::filesystem::path> user_folders();
// Why the updater may not replace `install_folder` (canonical) itself: a shared system prefix
// (/usr, /usr/local), a folder (or its parent) the user cannot write, a folder that is or holds one
// of `user_folders`, or one that holds anything but Pendro's own files. None when it may.
std::optional<InstallRefusal> install_folder_refusal(const std::filesystem::path& install_folder,
                                                     const std::vector<std::filesystem::path>& user_folders);
// The same for the program at `exe`, whose install folder is found first; a staged copy is refused
// as one (in_staging).
std::optional<InstallRefusal> install_refusal_for(const std::filesystem::path& exe);

}  // namespace pendro
