// The folder an update is downloaded and unpacked into, beside the install folder (same file
// system, so that the final rename works).
#pragma once

#include <filesystem>
#include <vector>

namespace pendro {

// Made as "<parent>/.pendro-update-XXXXXX" and removed with all it holds when the object ends,
// whatever happened. While it lives, a lock on the ".lock" file inside tells a later cleanup that
// the folder is in use; the lock goes with the process, so a crash leaves it free.
class UpdateStaging {
 public:
  explicit UpdateStaging(const std::filesystem::path& parent);
  ~UpdateStaging();
  UpdateStaging(const UpdateStaging&) = delete;
  UpdateStaging& operator=(const UpdateStaging&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

  // Marks the folder so that no later cleanup removes it, before anything that was at the install
  // folder's place may come into it: a crash then leaves it to the user. Returns errno, 0 once
  // marked; nothing may come into it unless it is.
  int mark_kept();

  // Leaves the folder in place when the object ends, marked: it holds what could be put nowhere
  // else.
  void keep();

 private:
  std::filesystem::path path_;
  int lock_ = -1;
  bool kept_ = false;
};

// Removes the staging folders in `parent` that no running update holds: what an update left when
// the program was killed or crashed during the download. A folder without its lock file is left
// for a minute, the time its update needs to make it; one an update kept is never removed whole:
// only Pendro's listed files go from the install trees a crash during the swap left in it, and it
// goes once nothing else is in it.
void remove_stale_update_staging(const std::filesystem::path& parent);

// The staging folders in `parent` that an update kept, and no running update holds.
std::vector<std::filesystem::path> kept_update_staging(const std::filesystem::path& parent);

}  // namespace pendro
