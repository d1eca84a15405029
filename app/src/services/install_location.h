// Where the running program lies: an installed copy, or a build or temporary folder from which the
// assistant's hooks must not be installed (they would point at a program that is about to go).
#pragma once

#include <filesystem>
#include <vector>

namespace pendro {

// Whether a program at `exe` runs from an installed copy: not from a CMake build tree (no folder
// above it holds a CMakeCache.txt) and not from a temporary folder (`temporary_roots`, compared
// component by component on the canonical path).
bool runs_from_installed_copy(const std::filesystem::path& exe, const std::vector<std::filesystem::path>& temporary_roots);
// TMPDIR (or the system's temporary folder), /tmp, /var/tmp and /dev/shm.
std::vector<std::filesystem::path> default_temporary_roots();

}  // namespace pendro
