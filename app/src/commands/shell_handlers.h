// Handlers of the shell's own commands: the three main-thread ones, settings, integrations, quit.
#pragma once

#include <nlohmann/json.hpp>

namespace pendro {

class CommandContext;

nlohmann::ordered_json cmd_set_window_background(CommandContext& ctx);
nlohmann::ordered_json cmd_request_notification_permission(CommandContext& ctx);
nlohmann::ordered_json cmd_tray_language(CommandContext& ctx);
nlohmann::ordered_json cmd_quit(CommandContext& ctx);
nlohmann::ordered_json cmd_integration_install(CommandContext& ctx);
nlohmann::ordered_json cmd_integration_uninstall(CommandContext& ctx);
nlohmann::ordered_json cmd_settings_set(CommandContext& ctx);
nlohmann::ordered_json cmd_settings_snapshot(CommandContext& ctx);

}  // namespace pendro
