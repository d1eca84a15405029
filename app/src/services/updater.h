// The program's updater: checks the release manifest, and downloads, verifies, unpacks and puts
// in place a newer release of the install folder. Plain C++ over `UpdateTransfer`; the shell
// runs it off the main thread and passes the progress messages to the page.
//
// Installing, in order, each step leaving the installed program untouched when it fails:
//   1. refuse an install that is not one's own to replace (build folder, system package);
//   2. download the bundle beside the install folder ("Started", "Progress");
//   3. verify its signature against the public key (libsodium) before anything is unpacked
//      ("Finished" once it holds);
//   4. unpack it beside the install folder (libarchive, entries kept inside);
//   5. swap the folders by rename and remove the old one.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/install_location.h"
#include "services/install_swap.h"
#include "services/update_config.h"
#include "services/update_failure.h"
#include "services/update_manifest.h"
#include "services/update_transfer.h"

namespace pendro {

// What the page is offered: the version, its date and notes, and the handle to install it.
struct UpdateOffer {
  std::string version;
  std::string date;  // empty when the manifest gave none
  std::string notes;
  long long handle = 0;
  // Why installing it would be declined, known at the check so that the page offers no Install
  // that cannot work.
  std::optional<InstallRefusal> declined;
};

// What installing answers without a checked update, and while another install runs.
UpdateFailure not_checked_failure();
UpdateFailure install_running_failure();

// The offer as the page reads it: {version, date (or null), body, rid, declined (or null)}.
nlohmann::json update_offer_json(const UpdateOffer& offer);

// The end of an install: its failure, and where what came into the install folder during the swap,
// and is not Pendro's, is kept (with a failure too: a swap undone keeps what came into the new
// folder while it was in place).
struct InstallResult {
  std::optional<UpdateFailure> failure;
  std::optional<std::filesystem::path> kept;
};

// A folder beside the install folder that the Updates tab tells of: what is in it decides the words.
struct KeptFolder {
  enum class Holds {
    others,       // files that are not Pendro's, kept rather than deleted
    old_install,  // Pendro's files of an earlier install (its list with them), which an update left
    companion,    // only the companion an update's trees held, no longer the install folder's own
  };
  std::filesystem::path path;
  Holds holds = Holds::others;
  // For `companion`: each companion file where it lies in the folder (an update's new tree or the
  // old one), and its place in the install folder, where it goes back: both typed as they stand.
  std::vector<std::filesystem::path> companions;
  std::filesystem::path companion_place;

  bool operator==(const KeptFolder&) const = default;
};

// The folder's kind on the page ("others", "old_install", "companion").
const char* kept_folder_holds_name(KeptFolder::Holds holds);

// The folder as the page reads it: {path, holds}, and for a companion kept aside {companions, place}.
nlohmann::json kept_folder_json(const KeptFolder& folder);

class Updater {
 public:
  // `exe`: the running program, whose install folder is replaced.
  Updater(UpdateConfig config, UpdateTransfer& transfer, std::filesystem::path exe);

  // A newer release, none when the manifest's is not newer, or why the check failed. The first check
  // (or the first listing of the kept folders) tidies what earlier updates left beside the install
  // folder, and writes to the updater's log in `log_folder` (when given) the staging folders that stay.
  std::variant<std::optional<UpdateOffer>, UpdateFailure> check(
      const std::function<bool()>& cancelled = {}, const std::optional<std::filesystem::path>& log_folder = std::nullopt);

  // Installs the release of the check that answered `handle`. `message` receives the page's
  // channel messages; `cancelled` stops a download. What came into the install folder during the swap
  // and is kept is written to the updater's log in `log_folder` (when given) as well.
  InstallResult download_and_install(long long handle, const std::function<void(const nlohmann::json&)>& message,
                                     const std::function<bool()>& cancelled = {},
                                     const std::optional<std::filesystem::path>& log_folder = std::nullopt);

  // The folders an update or a reinstall kept beside the install folder, with what they hold;
  // empty when Pendro runs from no install folder. The staging folder the program runs from is not
  // one of them (`staged_copy` tells of it). Tidies first, as the first check does, whichever comes
  // first.
  std::vector<KeptFolder> kept_folders(const std::optional<std::filesystem::path>& log_folder = std::nullopt);

  // Why no update installs while the program runs from a copy in an update's staging folder (the
  // old install folder a swap could not put back, or a copy started from there); none otherwise.
  std::optional<InstallRefusal> staged_copy();

  // The swap's renames and its step between them, for a test that reaches the roads a real file
  // system rarely takes.
  void set_swap_hooks(SwapHooks hooks) { swap_hooks_ = std::move(hooks); }

 private:
  void tidy(const std::optional<std::filesystem::path>& log_folder);
  // The running program's path now: a swap that could not put the old folder back moved it, and the
  // user may have put it back since. Found by the file's identity among the places it may lie.
  std::filesystem::path program();
  void program_moved_to(const std::filesystem::path& place);
  InstallResult install(const ReleaseManifest& release, const std::filesystem::path& folder,
                        const std::function<void(const nlohmann::json&)>& message,
                        const std::function<bool()>& cancelled);

  UpdateConfig config_;
  UpdateTransfer& transfer_;
  std::filesystem::path exe_;
  std::optional<std::filesystem::path> started_in_;  // the install folder the program started from
  std::mutex mutex_;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> program_id_;  // device and inode at start
  std::vector<std::filesystem::path> program_places_;                   // newest last; under `mutex_`
  std::mutex tidy_mutex_;
  std::optional<std::filesystem::path> tidied_;  // the install folder tidied since the program is in it
  bool staged_told_ = false;                     // the log named the staging copy the program runs from
  std::optional<ReleaseManifest> offered_;
  SwapHooks swap_hooks_;
  long long handle_ = 0;
};

}  // namespace pendro
