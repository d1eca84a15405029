// The folder an update is downloaded and unpacked into, beside the install folder (same file
// system, so that the final rename works).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pendro {

// Made as "<parent>/.pendro-update-XXXXXX" beside the install folder, and removed with all it holds
// when the object ends, unless it was marked. While it lives, a lock on the ".lock" file inside
// tells a later cleanup that the folder is in use; the lock goes with the process, so a crash leaves
// it free.
class UpdateStaging {
 public:
  explicit UpdateStaging(const std::filesystem::path& install_folder);
  ~UpdateStaging();
  UpdateStaging(const UpdateStaging&) = delete;
  UpdateStaging& operator=(const UpdateStaging&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

  // Marks the folder as the install folder's, before anything that was at the install folder's
  // place may come into it: from then on nothing removes it whole, not this object's end, not a
  // later cleanup, not even after a crash; only Pendro's listed files go from the install trees in
  // it, and the folder once nothing else is left. Returns errno, 0 once marked; nothing may come
  // into it unless it is.
  int mark_kept();

  // Leaves the folder as it is when the object ends, marked: it holds what could be put nowhere
  // else, or the old install folder itself.
  void keep();

 private:
  std::filesystem::path install_folder_;
  std::filesystem::path path_;
  int lock_ = -1;
  bool marked_ = false;
  bool kept_ = false;
};

// Tidies the staging folders beside `install_folder` that no running update holds: what an update
// left when the program was killed or crashed during the download goes. A folder without its lock
// file is left for a minute, the time its update needs to make it. A marked one is only this install
// folder's to tidy (a sibling install's, `pendro-beta` beside `pendro`, is its own), and never
// removed whole: only Pendro's listed files go from the install trees a crash during the swap left
// in it, and it goes once nothing else is in it.
void remove_stale_update_staging(const std::filesystem::path& install_folder);

// Whether `name` is a staging folder's (".pendro-update-XXXXXX").
bool is_update_staging_name(std::string_view name);

// Whether `name`, inside a staging folder, is one of the staging folder's own marks (its lock and
// the mark naming its install folder) rather than something that came into it.
bool is_staging_mark_name(std::string_view name);

// The install folder that the mark of the staging folder `staging` names; none when it is not
// marked, or its mark names none (an unreadable mark, or one from before marks named it).
std::optional<std::filesystem::path> staging_install_folder(const std::filesystem::path& staging);

// The staging folders beside `install_folder` that an update of this install folder marked, and no
// running update holds. A mark from before marks named their install folder counts as every
// install's beside it: whose it is cannot be told.
std::vector<std::filesystem::path> kept_update_staging(const std::filesystem::path& install_folder);

}  // namespace pendro
