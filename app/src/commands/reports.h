// Handlers of the reports' commands (statistics, the week report, the period export) and the wire
// forms they answer with.
#pragma once

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "bridge/bridge_error.h"
#include "reports/stats.h"
#include "reports/week.h"

namespace pendro {

class CommandContext;

nlohmann::ordered_json stats_json(const Stats& stats);
nlohmann::ordered_json week_report_json(const WeekReport& week);

// Where exports go: XDG_DOWNLOAD_DIR of user-dirs.dirs (in $XDG_CONFIG_HOME, else ~/.config) when
// it names one, else ~/Downloads.
std::filesystem::path downloads_folder(const std::filesystem::path& home);

// Why the download folder could not take the export's file, from the system's error: the refusal
// names the download folder, the situation and, when the folder was yet to be made, the folder
// above it that refused, or the folder on the way that cannot be opened.
BridgeError export_write_refusal(const std::filesystem::path& folder, const std::error_code& code);

nlohmann::ordered_json cmd_stats(CommandContext& ctx);
nlohmann::ordered_json cmd_week_report(CommandContext& ctx);
nlohmann::ordered_json cmd_export_period(CommandContext& ctx);

}  // namespace pendro
