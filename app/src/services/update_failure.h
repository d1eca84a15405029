// Why the updater did not check or install: a code the page tells in the user's language, the
// same in French for the updater's log, and what the page's text names.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "services/install_location.h"

namespace pendro {

struct UpdateFailure {
  std::string code;     // "update_unreachable", "update_signature_mismatch", ...
  std::string message;  // in French, for the log
  std::string detail;   // what the text names: an address, a status, a folder, the system's words (none for a refusal, which names its own)
  std::optional<InstallRefusal> refusal;  // when the install folder may not be replaced
  std::string host;  // the server that could not be reached, when the failure is that
  // When the old install folder could not be put back (`detail` tells where it lies): the install
  // folder, and what stands at its place now ("empty", or "taken" by something else).
  std::string install_folder;
  std::string place;

  bool operator==(const UpdateFailure&) const = default;
};

UpdateFailure update_failure(std::string code, std::string message, std::string detail = {});
UpdateFailure update_refusal(const InstallRefusal& refusal);

// As the page reads it: {code, message, detail, host, install_folder, place}, or the refusal's
// {code, message, folder, found, path, movable, count}, or for a staged copy {code, message, folder,
// copy, place}.
nlohmann::json update_failure_json(const UpdateFailure& failure);

}  // namespace pendro
