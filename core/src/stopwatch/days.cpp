/*
 * Keeps each local day's status and its per-task totals in the days table. compute_day_totals sums
 * the day's entries through the entries, lots, parents and subtasks tables, and day_totals_json
 * turns the result into the text stored as closed_totals. touch_day is the hook after entry
 * changes: it refreshes a closed day's stored totals and moves a declared day to to_redeclare.
 * mark_day_closed writes the closed row itself. A date with no row reads as open everywhere.
 */
#include "stopwatch/days.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "store/error.h"
#include "stopwatch/settle.h"

namespace pendro {

std::string_view day_status_text(DayStatus status) noexcept {
  switch (status) {
    case DayStatus::closed: return "closed";
    case DayStatus::declared: return "declared";
    case DayStatus::to_redeclare: return "to_redeclare";
    case DayStatus::open: break;
  }
  // Reached for open and for any value outside the enum, which therefore also prints as open.
  return "open";
}

DayStatus parse_day_status(std::string_view text) noexcept {
  if (text == "closed") return DayStatus::closed;
  if (text == "declared") return DayStatus::declared;
  if (text == "to_redeclare") return DayStatus::to_redeclare;
  return DayStatus::open;
}

DayStatus day_status(Db& db, std::string_view date) {
  auto text = db.query_opt_text("SELECT status FROM days WHERE date = ?1", date);
  // No row means open, and an unknown stored text also parses as open.
  return text ? parse_day_status(*text) : DayStatus::open;
}

DayTotals compute_day_totals(const OpContext& ctx, std::string_view date) {
  auto [from, to] = local_day_bounds(ctx.zone, date);
  // The entries of the day with what their lot names: one read instead of one per entry.
  Stmt stmt = ctx.db.prepare(
      "SELECT e.id, e.end_at, e.start_at, e.removed, l.id, p.monday_id, s.name, l.name "
      "FROM entries e LEFT JOIN lots l ON l.id = e.lot_id "
      "LEFT JOIN parents p ON p.id = l.parent_id LEFT JOIN subtasks s ON s.id = l.subtask_id "
      "WHERE e.start_at >= ?1 AND e.start_at < ?2 ORDER BY e.start_at, e.id");
  stmt.bind_all(from, to);
  DayTotals totals;
  while (stmt.step()) {
    // This check runs before the removed one, so an entry whose lot row is missing stops the whole
    // computation even when that entry is removed.
    if (stmt.is_null(4)) throw internal_error("lot introuvable pour l'entrée n°" + std::to_string(stmt.int64(0)));
    if (stmt.int64(3) != 0) continue;
    std::int64_t end = stmt.opt_int64(1).value_or(ctx.now);
    // A negative span counts as zero, and an open entry (no end) counts until ctx.now.
    std::int64_t seconds = std::max<std::int64_t>(0, end - stmt.int64(2));
    auto task_id = stmt.opt_text(5);
    auto subtask = stmt.opt_text(6);
    auto name = stmt.opt_text(7);
    std::string parent_key = task_id ? *task_id : std::string(kNoTaskId);
    // With a task ID the line is the subtask; without one it is the lot's name, then the subtask,
    // then "?". For example, a parent-less lot named Audit with subtask Front is filed under "sans
    // ID" → "Audit".
    std::string line_key = task_id ? subtask.value_or("?") : name ? *name : subtask.value_or("?");
    totals[parent_key][line_key] += seconds;
  }
  return totals;
}

std::string day_totals_json(const DayTotals& totals) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [parent, lines] : totals) {
    nlohmann::json inner = nlohmann::json::object();
    for (const auto& [line, seconds] : lines) inner[line] = seconds;
    object[parent] = std::move(inner);
  }
  // A name that is not valid UTF-8 must not make the whole write fail.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void touch_day(const OpContext& ctx, std::string_view date) {
  switch (day_status(ctx.db, date)) {
    case DayStatus::closed:
      // Only an existing closed row is rewritten; a date with no row reads as open and gets no
      // row.
      ctx.db.run("UPDATE days SET closed_totals = ?1 WHERE date = ?2", day_totals_json(compute_day_totals(ctx, date)),
                 date);
      break;
    case DayStatus::declared:
      ctx.db.run("UPDATE days SET status = 'to_redeclare' WHERE date = ?1", date);
      break;
    case DayStatus::open:
    case DayStatus::to_redeclare:
      break;
  }
}

void touch_day_of(const OpContext& ctx, std::int64_t instant) { touch_day(ctx, local_date_text(ctx.zone, instant)); }

void mark_day_closed(const OpContext& ctx, std::string_view date) {
  apply_begun_pauses_of_day(ctx, date);
  // The begun pauses are applied and the rest are dropped before the totals are computed, so the
  // stored totals include whatever the pauses changed.
  ctx.db.run("DELETE FROM planned_pauses WHERE day = ?1", date);
  std::string totals = day_totals_json(compute_day_totals(ctx, date));
  // On conflict the existing row keeps its declared_at, while status, closed_at and totals are
  // overwritten, so closing a declared day makes it closed again.
  ctx.db.run(
      "INSERT INTO days (date, status, closed_at, closed_totals) VALUES (?1, 'closed', ?2, ?3) "
      "ON CONFLICT(date) DO UPDATE SET status = 'closed', closed_at = ?2, closed_totals = ?3",
      date, ctx.now, totals);
}

DayInfo day_info(const OpContext& ctx, std::string_view date) {
  DayInfo info;
  info.date = std::string(date);
  Stmt stmt = ctx.db.prepare("SELECT closed_at, declared_at FROM days WHERE date = ?1");
  stmt.bind_all(date);
  if (stmt.step()) {
    info.closed_at = stmt.opt_int64(0);
    info.declared_at = stmt.opt_int64(1);
  }
  // Without a row, both instants stay empty and the status is open.
  info.status = day_status(ctx.db, date);
  info.totals = compute_day_totals(ctx, date);
  return info;
}

}  // namespace pendro
