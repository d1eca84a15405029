/*
 * Closes and declares today, previews what closing would leave, and derives the day's goal. Each
 * operation resolves today through date_or_today and reads the stored day status first, acting
 * only on the status it expects: closing needs an open day with entries, and declaring needs a
 * closed day or one to redeclare. The preview stops the running lot and applies begun breaks
 * inside a savepoint, so its report shows the stopped entries without keeping them.
 */
#include "daybook/book_days.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/lots.h"
#include "stopwatch/settle.h"
#include "stopwatch/timeline.h"

namespace pendro {

namespace {

// The open entry, when it began on the given day.
std::optional<OpenEntry> open_entry_of_day(const OpContext& ctx, std::string_view date) {
  // Only an open entry that began within [start, end) of this local day counts; one begun on an
  // earlier day gives none, so closing today neither stops it nor refuses because of it.
  auto [start, end] = local_day_bounds(ctx.zone, date);
  auto open = open_entry(ctx.db);
  if (open && open->start >= start && open->start < end) return open;
  return std::nullopt;
}

}  // namespace

DayInfo close_today(const OpContext& ctx, bool stop_running) {
  std::string today = date_or_today(ctx, std::nullopt);
  auto [start, end] = local_day_bounds(ctx.zone, today);
  if (day_status(ctx.db, today) != DayStatus::open) throw CoreError(ErrorKind::day_not_open, today);
  // Removed entries are not counted, and neither is an entry that started before today's first
  // instant.
  std::int64_t count = ctx.db.query_int(
      "SELECT COUNT(*) FROM entries WHERE removed = 0 AND start_at >= ?1 AND start_at < ?2", start, end);
  if (count == 0) throw CoreError(ErrorKind::day_empty, today);
  if (auto open = open_entry_of_day(ctx, today)) {
    // With a lot still running today the caller must opt in to stopping it; otherwise the refusal
    // carries the lot's label.
    if (!stop_running) {
      throw CoreError(ErrorKind::running_lot_on_close, lot_label(lot_details(ctx.db, open->lot_id)));
    }
    // The entry is stopped before mark_day_closed runs, so the day is closed with the entry
    // already ended.
    stop_open_entry(ctx);
  }
  mark_day_closed(ctx, today);
  return day_info(ctx, today);
}

DayReport closing_report(const OpContext& ctx) {
  std::string today = date_or_today(ctx, std::nullopt);
  if (day_status(ctx.db, today) != DayStatus::open) return load_day_report(ctx, today);
  // What closing does to the entries, tried and undone: the running lot stopped now, the break
  // under way cut up to now.
  Savepoint trial(ctx.db, "closing_report");
  // Only an open entry that has begun by now is stopped; one whose start is still ahead is
  // reported as it stands.
  if (auto open = open_entry_of_day(ctx, today); open && open->start <= ctx.now) stop_open_entry(ctx);
  apply_begun_pauses_of_day(ctx, today);
  return load_day_report(ctx, today);
}

DayInfo declare_today(const OpContext& ctx) {
  std::string today = date_or_today(ctx, std::nullopt);
  switch (day_status(ctx.db, today)) {
    case DayStatus::open:
      throw CoreError(ErrorKind::day_not_closed, today);
    // A declared day is left untouched, so declaring it again keeps the first declaration time and
    // totals.
    case DayStatus::declared:
      break;
    case DayStatus::closed:
    case DayStatus::to_redeclare:
      // The totals are computed at this moment and stored as JSON beside the declaration time.
      ctx.db.run("UPDATE days SET status = 'declared', declared_at = ?1, declared_totals = ?2 WHERE date = ?3",
                 ctx.now, day_totals_json(compute_day_totals(ctx, today)), today);
      break;
  }
  return day_info(ctx, today);
}

// Example: a goal of 480 with a partial leave of 120 minutes gives 360; a leave of 600 minutes
// gives 0, not -120. A negative effective goal counts as 0 first.
std::int64_t day_goal_minutes(std::int64_t effective_goal, const DayKind& kind) {
  std::int64_t goal = std::max<std::int64_t>(effective_goal, 0);
  if (kind.is_work_day()) return goal;
  const OffDay& off = *kind.off;
  // A leave or recovery without minutes counts as a whole day, as does any other off kind, and the
  // goal is 0.
  bool partial = (off.kind == OffKind::leave || off.kind == OffKind::recovery) && off.minutes;
  if (!partial) return 0;
  return std::max<std::int64_t>(0, goal - *off.minutes);
}

}  // namespace pendro
