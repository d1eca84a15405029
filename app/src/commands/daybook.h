// Handlers of the day book's commands (today's report, closing and declaring, manual entries,
// pauses, planned pauses, absences, copying a summary, undo) and the wire forms they answer with.
#pragma once

#include <nlohmann/json.hpp>

#include "stopwatch/days.h"
#include "reports/report.h"

namespace pendro {

class CommandContext;

nlohmann::ordered_json day_report_json(const DayReport& report);
nlohmann::ordered_json day_info_json(const DayInfo& info);

nlohmann::ordered_json cmd_day_report(CommandContext& ctx);
// Today's report as closing the day now would store it.
nlohmann::ordered_json cmd_closing_report(CommandContext& ctx);
nlohmann::ordered_json cmd_close_day(CommandContext& ctx);
nlohmann::ordered_json cmd_mark_declared(CommandContext& ctx);
nlohmann::ordered_json cmd_copy_text(CommandContext& ctx);
nlohmann::ordered_json cmd_add_entry(CommandContext& ctx);
nlohmann::ordered_json cmd_edit_entry(CommandContext& ctx);
nlohmann::ordered_json cmd_delete_entry(CommandContext& ctx);
nlohmann::ordered_json cmd_add_pause(CommandContext& ctx);
nlohmann::ordered_json cmd_edit_pause(CommandContext& ctx);
nlohmann::ordered_json cmd_delete_pause(CommandContext& ctx);
nlohmann::ordered_json cmd_cancel_planned_pause(CommandContext& ctx);
nlohmann::ordered_json cmd_set_absence(CommandContext& ctx);
nlohmann::ordered_json cmd_set_absence_range(CommandContext& ctx);
nlohmann::ordered_json cmd_clear_absence(CommandContext& ctx);
nlohmann::ordered_json cmd_absences(CommandContext& ctx);
nlohmann::ordered_json cmd_undo(CommandContext& ctx);
nlohmann::ordered_json cmd_can_undo(CommandContext& ctx);

}  // namespace pendro
