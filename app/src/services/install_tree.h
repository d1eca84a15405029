// What a Pendro install folder holds: the install step writes the list of the files it laid out
// into the tree itself, so that replacing the folder as a whole can be refused when it holds
// anything else (a user's files, another program's), which the replacement would delete.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pendro {

// The list, relative to the install folder: one path per line, relative, of the files (not
// folders) laid out beside it.
inline constexpr const char* kInstalledFilesList = "share/pendro/installed-files";
// Where the user puts the companion program, which Pendro does not ship but looks for beside its
// own executable: a file or a link there is the user's, kept across every reinstall and update.
inline constexpr const char* kCompanionPlace = "bin/pendro";

// The first thing that makes a folder not Pendro's alone, with the path it names (relative to the
// install folder, or the user's folder it holds).
struct ForeignItem {
  enum class Kind {
    not_listed,         // a file or folder the list does not name
    link,               // a link where only Pendro's files may be
    list_missing,       // no list, or a list that is not a plain file
    list_unreadable,
    list_refused_path,  // a list line leading out of the tree
    unreadable,         // a folder that could not be read
    user_folder,        // the home, an XDG folder or the database's folder lies inside
  };
  Kind kind;
  std::string path;
  bool folder = false;  // a folder the list does not lead to (with all it holds)

  bool operator==(const ForeignItem&) const = default;
};

// The item's name on the page ("not_listed", "link", ...).
const char* foreign_kind_name(ForeignItem::Kind kind);
// Whether moving the items out may be all the folder needs: a single file or link that the list
// does not name. Every `cmake --install` writes the list, into a shared prefix too, so the list
// proves nothing of whose the folder is: several items, a folder (`lib`, `share/other-app`), or a
// list or a user's folder that cannot be trusted may be another program's install, which moving
// would take apart; only a reinstall into a folder of Pendro's own helps there (install.sh refuses
// the same folder too). Even a single file may be another program's: the words say both ways.
bool foreign_items_movable(const ForeignItem& first, std::size_t count);
// The item in French, as the updater's log reads it ("« bin/x » n'appartient pas à Pendro").
std::string foreign_item_text(const ForeignItem& item);
// The first of `count` items in French, and how many more there are.
std::string foreign_items_text(const ForeignItem& first, std::size_t count);

// Everything in `root` that is not Pendro's, by path (a foreign folder once, not what it holds);
// empty when `root` holds nothing but the folders and regular files its list names (a listed file
// may be missing) and, at the companion's place, a file or a link. Any other link is never
// Pendro's, nor is a folder the list does not lead to. A list that cannot be trusted, or a folder
// that cannot be read, is the one item.
std::vector<ForeignItem> foreign_items_in_install_tree(const std::filesystem::path& root);
// The first of them.
std::optional<ForeignItem> foreign_in_install_tree(const std::filesystem::path& root);

// Whether `root` holds a companion at its place (a regular file or a link, never followed).
bool holds_companion(const std::filesystem::path& root);
// Whether the companion at `a_root`'s place is the one at `b_root`'s: the same entry (a hard link),
// or the same link or the same bytes (a copy). One the user put there after it was carried is not.
bool same_companion(const std::filesystem::path& a_root, const std::filesystem::path& b_root);

// Removes the regular files the list of `root` names, the list, then the folders that led to them
// and `root` itself once empty: whatever came into the tree after it was checked stays, with the
// folders that hold it. No link is followed, in any part of a path: a listed folder swapped for a
// link leads nowhere, and what lies behind it stays. With `companion_carried`, the companion's
// entry goes too: its twin lives on in the new tree. Whether `root` is gone.
bool remove_install_tree(const std::filesystem::path& root, bool companion_carried = false);

}  // namespace pendro
