/*
 * Command handlers for the day book: today's report and its closing preview, closing and
 * declaring, manual entries, pauses, absences, copying text and undo. Most read and clamp their
 * arguments first, run one operation in ctx.transaction, and answer with a JSON record or null.
 * day_report_json and day_info_json assemble records field by field, partly through shared
 * json_field_* writers. The closing preview runs through command_trial on its own lease instead.
 * with_goal adds the day kind and daily goal after a report is loaded.
 */
#include "commands/daybook.h"

#include "daybook/book_absences.h"
#include "daybook/book_days.h"
#include "daybook/book_entries.h"
#include "daybook/book_pauses.h"
#include "bridge/command.h"
#include "time/dates.h"
#include "time/holidays.h"
#include "bridge/json_writers.h"
#include "platform/platform.h"
#include "stopwatch/projects.h"
#include "bridge/request_fields.h"
#include "daybook/undo.h"

namespace pendro {
namespace {

// The entries array starts as [], so an item with no entries still writes an array.
nlohmann::ordered_json no_id_json(const NoIdItem& item) {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const auto& entry : item.entries) {
    entries.push_back({{"id", entry.id}, {"start", entry.start}, {"end", entry.end}, {"secs", entry.secs}});
  }
  return {{"name", item.name}, {"secs", item.secs}, {"rounded", item.rounded}, {"entries", entries}};
}

// Builds a nested object parent → line → seconds; empty totals give {} rather than null.
nlohmann::ordered_json totals_json(const DayTotals& totals) {
  // std::map iterates in byte order, which is the order the page expects.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [parent, lines] : totals) {
    nlohmann::ordered_json inner = nlohmann::ordered_json::object();
    for (const auto& [line, seconds] : lines) inner[line] = seconds;
    // Each parent's inner object is built in full and then stored under the parent key.
    out[parent] = inner;
  }
  return out;
}

// Instants from the page, brought into the range the day book accepts.
std::int64_t instant_arg(const CommandContext& ctx, std::string_view key) { return clamp_instant(ctx.integer(key)); }

}  // namespace

// Keys are written in a fixed order, some through shared field writers, so this record's layout
// matches other answers that use them.
nlohmann::ordered_json day_report_json(const DayReport& report) {
  nlohmann::ordered_json no_id = nlohmann::ordered_json::array();
  for (const auto& item : report.no_id) no_id.push_back(no_id_json(item));
  // Each change carries the parent's monday id, the subtask, and the from and to values.
  nlohmann::ordered_json changes = nlohmann::ordered_json::array();
  for (const auto& change : report.changes) {
    changes.push_back(
        {{"monday_id", change.monday_id}, {"subtask", change.subtask}, {"from", change.from}, {"to", change.to}});
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  json_field_str(out, "date", report.date);
  json_field_day_status(out, report.status);
  out["start"] = json_opt(report.start);
  out["end"] = json_opt(report.end);
  out["pauses"] = report.pauses;
  out["total"] = report.total;
  // The report's lines go through the shared lines writer rather than being inlined.
  json_field_lines(out, report.lines);
  out["no_id"] = no_id;
  out["rounding_minutes"] = report.rounding_minutes;
  out["lines_total"] = report.lines_total;
  out["gap"] = report.gap;
  json_field_str(out, "text", report.text);
  json_field_str(out, "summary", report.summary);
  out["changes"] = changes;
  out["goal_minutes"] = report.goal_minutes;
  // The off kind that with_goal filled in is written last, through its own writer.
  json_field_off(out, report.off);
  return out;
}

// A day's stored state: status, the close and declare instants (optional), and the nested totals.
nlohmann::ordered_json day_info_json(const DayInfo& info) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  json_field_str(out, "date", info.date);
  json_field_day_status(out, info.status);
  out["closed_at"] = json_opt(info.closed_at);
  out["declared_at"] = json_opt(info.declared_at);
  out["totals"] = totals_json(info.totals);
  return out;
}
// --- Today's report, closing and declaring -----------------------------------------------------

namespace {

// The day's off kind and goal, which the report builder leaves to the command.
DayReport with_goal(const OpContext& op, DayReport report) {
  // Sets off from the stored day kind of the report's own date.
  report.off = day_kind_of_date(op.db, report.date);
  // The current project's goal at the time of asking, whichever projects today's entries belong to.
  report.goal_minutes = day_goal_minutes(effective_daily_goal(op.db), report.off);
  return report;
}

}  // namespace

nlohmann::ordered_json cmd_day_report(CommandContext& ctx) {
  // The report and its goal are read in the same transaction.
  return day_report_json(ctx.transaction(
      [](const OpContext& op) { return with_goal(op, load_day_report(op, date_or_today(op, std::nullopt))); }));
}

// Tried in a transaction that is rolled back, so that asking changes nothing and wakes no one.
nlohmann::ordered_json cmd_closing_report(CommandContext& ctx) {
  // command_trial needs a connection, so this command leases its own instead of using
  // ctx.transaction.
  DbLease lease = bridge_open_db(ctx.app);
  return day_report_json(
      command_trial(lease, ctx.app, [](const OpContext& op) { return with_goal(op, closing_report(op)); }));
}

nlohmann::ordered_json cmd_close_day(CommandContext& ctx) {
  // stop_running is read before the transaction, so a missing flag fails before anything is
  // closed.
  bool stop_running = ctx.boolean("stop_running");
  return day_info_json(ctx.transaction([&](const OpContext& op) { return close_today(op, stop_running); }));
}

nlohmann::ordered_json cmd_mark_declared(CommandContext& ctx) {
  return day_info_json(ctx.transaction([](const OpContext& op) { return declare_today(op); }));
}

nlohmann::ordered_json cmd_copy_text(CommandContext& ctx) {
  std::string text = ctx.text("text");
  // A set PlatformError means failure; its text, read with *error, is placed in a copy_failed
  // error.
  if (PlatformError error = ctx.app.platform.copy_to_clipboard(text)) {
    throw BridgeError("copy_failed", "Le résumé n'a pas pu être copié : " + *error + ".");
  }
  return nullptr;
}

// --- Manual entries ----------------------------------------------------------------------------

nlohmann::ordered_json cmd_add_entry(CommandContext& ctx) {
  // Every field is optional, and from and to default to 0 when absent.
  RequestFields fields(ctx, "request", {"parent_monday_id", "parent_label", "subtask", "name", "from", "to"}, false);
  AddEntryRequest request{.parent_monday_id = fields.opt_text("parent_monday_id"),
                          .parent_label = fields.opt_text("parent_label"),
                          .subtask = fields.opt_text("subtask"),
                          .name = fields.opt_text("name"),
                          .from = fields.integer_or("from", 0),
                          .to = fields.integer_or("to", 0)};
  // Answers whatever add_manual_entry returns, converted to ordered_json.
  return ctx.transaction([&](const OpContext& op) { return add_manual_entry(op, request); });
}

nlohmann::ordered_json cmd_edit_entry(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  RequestFields fields(
      ctx, "request", {"parent_monday_id", "parent_label", "subtask", "name", "from", "to", "note"}, false);
  // Unlike adding, from and to have no default here: an absent field reaches edit_manual_entry as
  // nullopt, and presumably is left as it was.
  EditEntryRequest request{.parent_monday_id = fields.opt_text("parent_monday_id"),
                           .parent_label = fields.opt_text("parent_label"),
                           .subtask = fields.opt_text("subtask"),
                           .name = fields.opt_text("name"),
                           .from = fields.opt_integer("from"),
                           .to = fields.opt_integer("to"),
                           .note = fields.opt_text("note")};
  ctx.transaction([&](const OpContext& op) { edit_manual_entry(op, id, request); });
  return nullptr;
}

nlohmann::ordered_json cmd_delete_entry(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  ctx.transaction([&](const OpContext& op) { delete_manual_entry(op, id); });
  return nullptr;
}

// --- Pauses ------------------------------------------------------------------------------------

nlohmann::ordered_json cmd_add_pause(CommandContext& ctx) {
  std::int64_t from = instant_arg(ctx, "from");
  // Both ends are clamped before the planned-or-past choice is made.
  std::int64_t to = instant_arg(ctx, "to");
  // The branch is chosen on a clock reading taken before the transaction; each branch checks
  // again against the transaction's own reading.
  bool planned = pause_is_planned(to, ctx.app.clock());
  ctx.transaction([&](const OpContext& op) {
    if (planned) {
      plan_pause(op, from, to);
    } else {
      cut_past_pause(op, from, to);
    }
  });
  return nullptr;
}

nlohmann::ordered_json cmd_edit_pause(CommandContext& ctx) {
  std::int64_t before = ctx.integer("before");
  std::int64_t after = ctx.integer("after");
  std::int64_t from = instant_arg(ctx, "from");
  std::int64_t to = instant_arg(ctx, "to");
  // before and after are passed as given; only from and to are clamped.
  ctx.transaction([&](const OpContext& op) { move_pause(op, before, after, from, to); });
  return nullptr;
}

nlohmann::ordered_json cmd_delete_pause(CommandContext& ctx) {
  std::int64_t before = ctx.integer("before");
  std::int64_t after = ctx.integer("after");
  // Removing a pause takes the same before and after pair that identifies it in editing.
  ctx.transaction([&](const OpContext& op) { close_pause(op, before, after); });
  return nullptr;
}

nlohmann::ordered_json cmd_cancel_planned_pause(CommandContext& ctx) {
  std::int64_t id = ctx.integer("id");
  // Planned pauses are cancelled by id, unlike past pauses.
  ctx.transaction([&](const OpContext& op) { cancel_planned_pause(op, id); });
  return nullptr;
}

// --- Absences ----------------------------------------------------------------------------------

nlohmann::ordered_json cmd_set_absence(CommandContext& ctx) {
  std::string date = ctx.text("date");
  std::string kind_text = ctx.text("kind");
  std::optional<std::int64_t> minutes = ctx.opt_integer("minutes");
  // The kind text is parsed before the transaction opens.
  AbsenceKind kind = parse_absence_kind(kind_text);
  // minutes is optional and is passed through unset when missing.
  ctx.transaction([&](const OpContext& op) { set_absence(op, date, kind, minutes); });
  return nullptr;
}

nlohmann::ordered_json cmd_set_absence_range(CommandContext& ctx) {
  std::string from = ctx.text("from");
  std::string to = ctx.text("to");
  std::string kind_text = ctx.text("kind");
  AbsenceKind kind = parse_absence_kind(kind_text);
  // A range takes no minutes; only the kind applies to each day.
  ctx.transaction([&](const OpContext& op) { set_absence_range(op, from, to, kind); });
  return nullptr;
}

nlohmann::ordered_json cmd_clear_absence(CommandContext& ctx) {
  std::string date = ctx.text("date");
  ctx.transaction([&](const OpContext& op) { clear_absence(op, date); });
  return nullptr;
}

nlohmann::ordered_json cmd_absences(CommandContext& ctx) {
  std::string from = ctx.text("from");
  std::string to = ctx.text("to");
  // Kept as a plain list until after the transaction, then converted below.
  auto list = ctx.transaction([&](const OpContext& op) { return list_absences(op, from, to); });
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& absence : list) {
    // Kind goes out as text and minutes through json_opt; an empty list answers [].
    out.push_back({{"date", absence.date}, {"kind", absence_kind_text(absence.kind)}, {"minutes", json_opt(absence.minutes)}});
  }
  return out;
}

// --- Undo --------------------------------------------------------------------------------------

nlohmann::ordered_json cmd_undo(CommandContext& ctx) {
  // A stale row is dropped and that drop committed, so the next undo looks at the change before.
  UndoOutcome outcome = ctx.transaction([](const OpContext& op) { return undo_last(op); });
  // Thrown only after ctx.transaction has returned, so the error cannot undo the committed drop.
  // Otherwise the answer holds the kind and the day of what was undone.
  if (outcome.stale) throw CoreError(ErrorKind::undo_stale);
  return {{"kind", outcome.result.kind}, {"day", outcome.result.day}};
}

nlohmann::ordered_json cmd_can_undo(CommandContext& ctx) {
  // Only reads the newest undo kind, inside a transaction, and writes it through json_opt.
  return json_opt(ctx.transaction([](const OpContext& op) { return newest_undo_kind(op.db); }));
}

}  // namespace pendro
