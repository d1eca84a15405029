// What a Pendro install folder holds: the install step writes the list of the files it laid out
// into the tree itself, so that replacing the folder as a whole can be refused when it holds
// anything else (a user's files, another program's), which the replacement would delete.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pendro {

// The list, relative to the install folder: one path per line, relative, of the files (not
// folders) laid out beside it.
inline constexpr const char* kInstalledFilesList = "share/pendro/installed-files";

// What in `root` is not Pendro's, in French ("« bin/x » n'appartient pas à Pendro", "la liste
// des fichiers de Pendro manque"...), for the first thing found; none when `root` holds nothing
// but the folders and regular files its list names (a listed file may be missing). A link is
// never Pendro's, nor is a folder the list does not lead to.
std::optional<std::string> foreign_in_install_tree(const std::filesystem::path& root);

// Removes the regular files the list of `root` names, the list, then the folders that led to them
// and `root` itself once empty: whatever came into the tree after it was checked stays, with the
// folders that hold it. Whether `root` is gone.
bool remove_install_tree(const std::filesystem::path& root);

}  // namespace pendro
