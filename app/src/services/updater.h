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
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "services/update_config.h"
#include "services/update_manifest.h"
#include "services/update_transfer.h"

namespace pendro {

// What the page is offered: the version, its date and notes, and the handle to install it.
struct UpdateOffer {
  std::string version;
  std::string date;  // empty when the manifest gave none
  std::string notes;
  long long handle = 0;
};

// The offer as the page reads it: {version, date (or null), body, rid}.
nlohmann::json update_offer_json(const UpdateOffer& offer);

class Updater {
 public:
  // `exe`: the running program, whose install folder is replaced.
  Updater(UpdateConfig config, UpdateTransfer& transfer, std::filesystem::path exe);

  // A newer release, none when the manifest's is not newer, or the French reason of the failure.
  std::variant<std::optional<UpdateOffer>, std::string> check(const std::function<bool()>& cancelled = {});

  // Installs the release of the check that answered `handle`; none when installed, else the
  // French reason. `message` receives the page's channel messages; `cancelled` stops a download.
  std::optional<std::string> download_and_install(long long handle,
                                                  const std::function<void(const nlohmann::json&)>& message,
                                                  const std::function<bool()>& cancelled = {});

 private:
  std::optional<std::string> install(const ReleaseManifest& release, const std::filesystem::path& folder,
                                     const std::function<void(const nlohmann::json&)>& message,
                                     const std::function<bool()>& cancelled);

  UpdateConfig config_;
  UpdateTransfer& transfer_;
  std::filesystem::path exe_;
  std::mutex mutex_;
  std::once_flag stale_staging_removed_;
  std::optional<ReleaseManifest> offered_;
  long long handle_ = 0;
};

}  // namespace pendro
