// Handlers of the stopwatch's commands: the lot and timer commands, the snapshot and the subtask
// choices.
#pragma once

#include <nlohmann/json.hpp>

namespace pendro {

class CommandContext;

nlohmann::ordered_json cmd_start(CommandContext& ctx);
nlohmann::ordered_json cmd_switch(CommandContext& ctx);
nlohmann::ordered_json cmd_stop(CommandContext& ctx);
nlohmann::ordered_json cmd_stop_at(CommandContext& ctx);
nlohmann::ordered_json cmd_pause(CommandContext& ctx);
nlohmann::ordered_json cmd_resume(CommandContext& ctx);
nlohmann::ordered_json cmd_timer_extend(CommandContext& ctx);
nlohmann::ordered_json cmd_timer_clear(CommandContext& ctx);
nlohmann::ordered_json cmd_snapshot(CommandContext& ctx);
nlohmann::ordered_json cmd_subtask_choices(CommandContext& ctx);

}  // namespace pendro
