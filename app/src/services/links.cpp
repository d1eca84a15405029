/*
 * Turns the page's link names into addresses built from the FeedbackConfig and hands them, or a
 * file to show, to the platform. Any platform error becomes a BridgeError open_failed whose reason
 * depends on whether the platform's description is one of its known ones. open_refusal does that
 * mapping for both the link and the file case, each with its own reason names.
 */
#include "services/links.h"

#include "bridge/bridge_error.h"
#include "platform/platform.h"

namespace pendro {

std::optional<std::string> link_address(std::string_view target, const FeedbackConfig& config) {
  if (target == "issues") return config.issues_page;
  if (target == "repository") return config.repository_page;
  // Built from the config, so release_host "H" and version "1.2" give "H/pendro/Pendro_1.2.mcpb".
  if (target == "extension") return config.release_host + "/pendro/Pendro_" + config.version + ".mcpb";
  // Any other text, including "Issues" or an empty string, has no page.
  return std::nullopt;
}

namespace {

// The refusal named by its situation: Pendro's own descriptions give a reason of their own, for the
// page to word in its language; the system's description goes beside a general one.
BridgeError open_refusal(std::string message, const std::string& description, std::string_view unreadable,
                         std::string_view no_app, const char* no_app_reason, const char* silent_reason,
                         const char* failed_reason) {
  BridgeError error("open_failed", std::move(message));
  // Known descriptions get a bare reason and the page words them itself; any other description
  // goes with failed_reason as its detail.
  if (description == unreadable) return std::move(error).with_reason("unreadable");
  if (description == no_app) return std::move(error).with_reason(no_app_reason);
  if (description == kLaunchedSilently) return std::move(error).with_reason(silent_reason);
  return std::move(error).with_reason(failed_reason, description);
}

}  // namespace

void open_link_target(Platform& platform, std::string_view target, const FeedbackConfig& config) {
  std::optional<std::string> address = link_address(target, config);
  // Checked before the platform is called, so an unknown name never reaches the desktop.
  if (!address) throw BridgeError("open_failed", "Ce lien n'existe pas.").with_reason("unknown_link");
  // A set PlatformError holds the system's description, used both in the message and to choose the
  // reason.
  if (PlatformError error = platform.open_link(*address)) {
    throw open_refusal("Le lien n'a pas pu s'ouvrir : " + *error + ".", *error, kUnreadableAddress, kNoLinkApp, "no_browser",
                       "link_silent", "link_failed");
  }
}

void reveal_in_finder(Platform& platform, const std::filesystem::path& path) {
  if (PlatformError error = platform.reveal_file(path)) {
    // Same mapping as for links, with the file-manager descriptions and reason names.
    throw open_refusal("Le gestionnaire de fichiers n'a pas pu s'ouvrir : " + *error + ".", *error, kUnreadablePath,
                       kNoFolderApp, "no_folder_app", "folder_silent", "folder_failed");
  }
}

}  // namespace pendro
