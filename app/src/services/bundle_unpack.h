// Unpacking a release bundle (a tar.gz of the install folder) with libarchive into an empty
// folder. Entries may not leave that folder: no absolute paths, no "..", no hard links, no links
// that point outside, nothing but folders, regular files and links; ownership is not restored
// and set-id bits are dropped. Sizes are capped so that a hostile archive cannot fill the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pendro {

struct UnpackLimits {
  std::uint64_t max_total_bytes = 1024ull * 1024 * 1024;
  std::uint64_t max_entries = 50'000;
};

// Unpacks `archive` into `target` (created when missing). On failure answers the French reason;
// what was unpacked so far stays in `target` for the caller to remove.
std::optional<std::string> unpack_bundle(const std::filesystem::path& archive, const std::filesystem::path& target,
                                         const UnpackLimits& limits = {});

// Whether a link at `entry` (relative to the bundle's top) pointing to `link_target` stays inside it.
bool link_stays_inside(const std::filesystem::path& entry, const std::filesystem::path& link_target);
// Whether an entry name is a plain relative path without "..".
bool safe_entry_name(std::string_view name);

}  // namespace pendro
