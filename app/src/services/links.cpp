#include "services/links.h"

#include "bridge/bridge_error.h"
#include "platform/platform.h"

namespace pendro {

std::optional<std::string> link_address(std::string_view target, const FeedbackConfig& config) {
  if (target == "issues") return config.issues_page;
  if (target == "repository") return config.repository_page;
  if (target == "extension") return config.release_host + "/pendro/Pendro_" + config.version + ".mcpb";
  return std::nullopt;
}

void open_link_target(Platform& platform, std::string_view target, const FeedbackConfig& config) {
  std::optional<std::string> address = link_address(target, config);
  if (!address) throw BridgeError("open_failed", "Ce lien n'existe pas.");
  if (PlatformError error = platform.open_link(*address)) {
    throw BridgeError("open_failed", "Le lien n'a pas pu s'ouvrir : " + *error + ".");
  }
}

void reveal_in_finder(Platform& platform, const std::filesystem::path& path) {
  if (PlatformError error = platform.reveal_file(path)) {
    throw BridgeError("open_failed", "Le gestionnaire de fichiers n'a pas pu s'ouvrir : " + *error + ".");
  }
}

}  // namespace pendro
