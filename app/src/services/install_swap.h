// Replacing the install folder as a whole: the new tree, unpacked beside it on the same file
// system, takes its place by rename, and the old one is removed only once the new one is in place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pendro {

// Puts `new_tree` at `install_root` and removes the old folder, which passes through `new_tree`
// (an atomic exchange) or, where the file system cannot exchange, `old_place` (must not exist):
// its listed files go, and when anything else came into it since it was checked, the folder with
// that stays beside the install folder as `install_root`.kept-YYYYMMDD-HHMMSS. On failure the
// install folder is as it was, and the French reason is answered.
std::optional<std::string> swap_install_folder(const std::filesystem::path& install_root,
                                               const std::filesystem::path& new_tree,
                                               const std::filesystem::path& old_place);

}  // namespace pendro
