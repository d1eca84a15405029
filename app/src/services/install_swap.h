// Replacing the install folder as a whole: the new tree, unpacked beside it on the same file
// system, takes its place by rename, and the old one is removed only once the new one is in place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/update_failure.h"

namespace pendro {

struct SwapOutcome {
  // Why the install folder could not be replaced; it is then as it was, but when `stranded` says
  // otherwise.
  std::optional<UpdateFailure> failure;
  // Where what came into the install folder after its check, and is not Pendro's, now lies.
  std::optional<std::filesystem::path> kept;
  // Where the old folder lies when it left the install folder's place and could not be put back:
  // whole, Pendro's files and all, to be kept as it is by the caller.
  std::optional<std::filesystem::path> stranded;
};

// The renames a swap makes, each answering 0 or errno. A test replaces them to reach the roads a
// real file system rarely takes: no atomic exchange, a rename that fails.
struct SwapHooks {
  // Runs once the new tree is in place, before the old one is set aside.
  std::function<void()> swapped_in;
  // renameat2 with RENAME_EXCHANGE: the two folders trade places.
  std::function<int(const std::filesystem::path&, const std::filesystem::path&)> exchange;
  // rename(2).
  std::function<int(const std::filesystem::path&, const std::filesystem::path&)> rename;
};

// Puts `new_tree` at `install_root` and removes the old folder, which passes through `new_tree`
// (an atomic exchange) or, where the file system cannot exchange, `old_place` (must not exist).
// The companion at its place in the old folder is carried into the new tree first, unchanged.
// The old folder's listed files go; when anything else came into it since it was checked, it
// stays beside the install folder (`kept_folder_name`), and where that name cannot be made the
// replacement is undone rather than lose it. Nothing is removed whole: of a tree that was at the
// install folder's place and leaves it, only its listed files go, and `kept` tells where the rest
// lies (beside the install folder, or at `new_tree` or `old_place` when it could not be moved).
// Where a rename back fails, nothing more is removed: the failure tells where the old folder lies
// (`stranded`) and what is at the install folder's place.
SwapOutcome swap_install_folder(const std::filesystem::path& install_root, const std::filesystem::path& new_tree,
                                const std::filesystem::path& old_place, const SwapHooks& hooks = {});

// The failure of a replacement that could not start (`error`: errno); nothing has moved.
UpdateFailure swap_failure(int error);

// "NAME.kept-STAMP" (then "-N" for the attempt N > 0) beside `install_root`, NAME its own name cut
// at a character boundary so that the whole name fits in `name_max` bytes.
std::filesystem::path kept_folder_name(const std::filesystem::path& install_root, const std::string& stamp,
                                       int attempt, std::size_t name_max);

// A folder set aside whose removal was cut short (a kill after the swap) still holds the old
// install's list: its listed files go now, and the companion when it is the install folder's twin,
// as the swap would have taken them. None when it holds no list; else whether the list went (a
// removal that fails leaves the list, still telling what is Pendro's) and the folder with it.
struct FinishedRemoval {
  bool list_gone = false;
  bool folder_gone = false;
};
std::optional<FinishedRemoval> finish_set_aside_removal(const std::filesystem::path& kept,
                                                        const std::filesystem::path& install_root);

// The folders beside `install_root` that an update or a reinstall kept for it, oldest first: named
// exactly as `kept_folder_name` names them for this folder (a sibling install's are not its own).
std::vector<std::filesystem::path> kept_folders_beside(const std::filesystem::path& install_root);

}  // namespace pendro
