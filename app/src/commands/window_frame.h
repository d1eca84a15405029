// The settings window's commands: the popover grows into a larger, resizable settings window on the
// side where the screen has room, and shrinks back, remembering the size the user gave it.
#pragma once

#include <nlohmann/json.hpp>

#include "shell/window_frames.h"  // Size

namespace pendro {

class CommandContext;
struct AppState;

nlohmann::ordered_json cmd_prepare_settings(CommandContext& ctx);
nlohmann::ordered_json cmd_open_settings(CommandContext& ctx);
nlohmann::ordered_json cmd_close_settings(CommandContext& ctx);

// The desktop's text scale moved from `before` to `after` (window pixels per page pixel): a
// settings window shown or on its way keeps its page's size at the new scale, and the popover it
// shrinks back to will give its page `popover_page`. Main thread.
void follow_text_scale(AppState& app, Size popover_page, double before, double after);

}  // namespace pendro
