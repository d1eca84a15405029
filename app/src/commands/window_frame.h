// The settings window's commands: the popover grows into a larger, resizable settings window on the
// side where the screen has room, and shrinks back, remembering the size the user gave it.
#pragma once

#include <nlohmann/json.hpp>

namespace pendro {

class CommandContext;

nlohmann::ordered_json cmd_prepare_settings(CommandContext& ctx);
nlohmann::ordered_json cmd_open_settings(CommandContext& ctx);
nlohmann::ordered_json cmd_close_settings(CommandContext& ctx);

}  // namespace pendro
