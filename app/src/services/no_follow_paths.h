// Reaching and removing entries inside a folder without following a link on the way: a folder of
// the path swapped for a link, to a folder outside the tree, must not lead a removal there. Each
// part of the path is opened in turn, relative to the one before, and refused when it is a link.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "services/owned_fd.h"

namespace pendro {

// The folder at `root` / `relative`, where `root` itself and every part of `relative` is a real
// folder, none a link; none otherwise. An empty `relative` opens `root`.
std::optional<OwnedFd> open_folder_no_follow(const std::filesystem::path& root,
                                                  const std::filesystem::path& relative = {});

// Removes the regular file at `root` / `relative` (a link or anything else stays), reached
// without following a link. Whether it was removed.
bool remove_file_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative);

// Removes the folder at `root` / `relative` when it is empty, reached without following a link.
bool remove_empty_folder_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative);

// Removes the regular file or the link (never followed) at `root` / `relative`, reached without
// following a link on the way. Whether it was removed.
bool remove_file_or_link_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative);

// Whether `root` / `relative` is a regular file reached without following a link.
bool is_file_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative);

// The bytes of the regular file at `root` / `relative`, reached without following a link; none when
// it is not one or holds more than `max_bytes`.
std::optional<std::string> read_file_no_follow(const std::filesystem::path& root, const std::filesystem::path& relative,
                                               std::size_t max_bytes);

}  // namespace pendro
