// Every command the page may call. One line each: name, where it runs, whether it holds the
// in-flight count (kActions) or not (kReads), its handler. See command.h to add one.
#include "bridge/command_table.h"

#include <array>

#include "commands/shell_handlers.h"
#include "commands/window_frame.h"
#include "commands/catalog.h"
#include "commands/daybook.h"
#include "commands/feedback.h"
#include "commands/lots.h"
#include "commands/reports.h"

namespace pendro {
namespace {

// One entry per command the page may call, grouped by subject; the grouping has no effect on
// dispatch. find_command scans this array from the top and stops at the first equal name, so each
// name must appear once: a second line with the same name would never be reached. Runs::main marks
// the three commands handled on the calling thread, and every other line runs on the pool.
// kActions makes CommandContext::transaction begin the in-flight count before the connection
// opens, which a kReads command skips.
const CommandSpec kCommands[] = {
    // The shell: on the calling thread.
    {"set_window_background", Runs::main, kReads, cmd_set_window_background},
    {"request_notification_permission", Runs::main, kReads, cmd_request_notification_permission},
    {"tray_language", Runs::main, kReads, cmd_tray_language},
    // The settings window: its frame work waits on the main thread, so never on it.
    {"prepare_settings", Runs::pool, kReads, cmd_prepare_settings},
    {"open_settings", Runs::pool, kReads, cmd_open_settings},
    {"close_settings", Runs::pool, kReads, cmd_close_settings},
    // The shell: quitting, integrations, settings.
    {"quit", Runs::pool, kActions, cmd_quit},
    {"integration_install", Runs::pool, kActions, cmd_integration_install},
    {"integration_uninstall", Runs::pool, kActions, cmd_integration_uninstall},
    {"settings_set", Runs::pool, kActions, cmd_settings_set},
    {"settings_snapshot", Runs::pool, kReads, cmd_settings_snapshot},
    // The shell: issue reports, links, about texts, the updater log and the file-manager reveals.
    {"open_link", Runs::pool, kReads, cmd_open_link},
    {"report_send", Runs::pool, kReads, cmd_report_send},
    {"system_info", Runs::pool, kReads, cmd_system_info},
    {"notice_text", Runs::pool, kReads, cmd_notice_text},
    {"update_log", Runs::pool, kReads, cmd_update_log},
    {"update_log_reveal", Runs::pool, kReads, cmd_update_log_reveal},
    {"database_reveal", Runs::pool, kReads, cmd_database_reveal},
    // The stopwatch.
    {"start", Runs::pool, kActions, cmd_start},
    {"switch", Runs::pool, kActions, cmd_switch},
    {"stop", Runs::pool, kActions, cmd_stop},
    {"stop_at", Runs::pool, kActions, cmd_stop_at},
    {"pause", Runs::pool, kActions, cmd_pause},
    {"resume", Runs::pool, kActions, cmd_resume},
    {"timer_extend", Runs::pool, kActions, cmd_timer_extend},
    {"timer_clear", Runs::pool, kActions, cmd_timer_clear},
    {"snapshot", Runs::pool, kReads, cmd_snapshot},
    {"subtask_choices", Runs::pool, kReads, cmd_subtask_choices},
    // Projects and tasks.
    {"catalog", Runs::pool, kReads, cmd_catalog},
    {"project_create", Runs::pool, kActions, cmd_project_create},
    {"project_edit", Runs::pool, kActions, cmd_project_edit},
    {"project_default", Runs::pool, kActions, cmd_project_default},
    {"project_use", Runs::pool, kActions, cmd_project_use},
    {"project_archive", Runs::pool, kActions, cmd_project_archive},
    {"parent_add", Runs::pool, kActions, cmd_parent_add},
    {"parent_edit", Runs::pool, kActions, cmd_parent_edit},
    {"parent_pin", Runs::pool, kActions, cmd_parent_pin},
    {"parent_archive", Runs::pool, kActions, cmd_parent_archive},
    {"subtask_add_base", Runs::pool, kActions, cmd_subtask_add_base},
    {"subtask_edit", Runs::pool, kActions, cmd_subtask_edit},
    {"subtask_remove", Runs::pool, kActions, cmd_subtask_remove},
    {"main_subtask_set", Runs::pool, kActions, cmd_main_subtask_set},
    // The day book.
    {"day_report", Runs::pool, kReads, cmd_day_report},
    {"closing_report", Runs::pool, kReads, cmd_closing_report},
    {"close_day", Runs::pool, kActions, cmd_close_day},
    {"mark_declared", Runs::pool, kActions, cmd_mark_declared},
    {"copy_text", Runs::pool, kReads, cmd_copy_text},
    {"add_entry", Runs::pool, kActions, cmd_add_entry},
    {"edit_entry", Runs::pool, kActions, cmd_edit_entry},
    {"delete_entry", Runs::pool, kActions, cmd_delete_entry},
    {"add_pause", Runs::pool, kActions, cmd_add_pause},
    {"edit_pause", Runs::pool, kActions, cmd_edit_pause},
    {"delete_pause", Runs::pool, kActions, cmd_delete_pause},
    {"cancel_planned_pause", Runs::pool, kActions, cmd_cancel_planned_pause},
    {"set_absence", Runs::pool, kActions, cmd_set_absence},
    {"set_absence_range", Runs::pool, kActions, cmd_set_absence_range},
    {"clear_absence", Runs::pool, kActions, cmd_clear_absence},
    {"absences", Runs::pool, kReads, cmd_absences},
    {"undo", Runs::pool, kActions, cmd_undo},
    {"can_undo", Runs::pool, kReads, cmd_can_undo},
    // The reports.
    {"stats", Runs::pool, kReads, cmd_stats},
    {"week_report", Runs::pool, kReads, cmd_week_report},
    {"export_period", Runs::pool, kReads, cmd_export_period},
};

}  // namespace

// The array has static storage, so the span and the specs it points to stay valid for the whole
// run. Callers see the lines in the order written above, which lets them walk every command
// without keeping a list of their own.
std::span<const CommandSpec> command_table() { return kCommands; }

// Looks a name up by exact, case-sensitive comparison in a linear scan over the table. The
// returned pointer refers into the static table and must not be freed by the caller.
const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : kCommands) {
    if (spec.name == name) return &spec;
  }
  // An unknown name, the empty one included, and a name differing only by case all end here; the
  // caller must check for nullptr before dispatching.
  return nullptr;
}

}  // namespace pendro
