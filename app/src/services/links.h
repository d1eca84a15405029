// Handing addresses and files to the desktop: the three pages the page may open, and showing a
// file in the file manager. Both go through the platform (the desktop's default application, the
// file manager's ShowItems), never through a shell; a desktop with no application for them fails.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/feedback_config.h"

namespace pendro {

class Platform;

// The page behind "issues", "repository" or "extension" (exact, case-sensitive), or none.
std::optional<std::string> link_address(std::string_view target, const FeedbackConfig& config);

// Opens the target's page in the browser. Throws BridgeError open_failed: "Ce lien n'existe pas."
// for an unknown target, "Le lien n'a pas pu s'ouvrir : {}." when no browser could be started.
void open_link_target(Platform& platform, std::string_view target, const FeedbackConfig& config);

// Shows the file selected in the file manager. Throws BridgeError open_failed
// "Le gestionnaire de fichiers n'a pas pu s'ouvrir : {}." when neither the file manager nor an
// application for folders could be started.
void reveal_in_finder(Platform& platform, const std::filesystem::path& path);

}  // namespace pendro
