// Handlers of the About, Integrations and Updates tabs' commands that need no database: issue
// reports, links, the about texts, the updater log and showing the log or the database file.
#pragma once

#include <nlohmann/json.hpp>

namespace pendro {

class CommandContext;

nlohmann::ordered_json cmd_open_link(CommandContext& ctx);
nlohmann::ordered_json cmd_report_send(CommandContext& ctx);
nlohmann::ordered_json cmd_system_info(CommandContext& ctx);
nlohmann::ordered_json cmd_notice_text(CommandContext& ctx);
nlohmann::ordered_json cmd_update_log(CommandContext& ctx);
nlohmann::ordered_json cmd_update_log_reveal(CommandContext& ctx);
nlohmann::ordered_json cmd_database_reveal(CommandContext& ctx);

}  // namespace pendro
