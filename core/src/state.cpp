/*
 * Works out what the stopwatch is doing now and reads per-day and recent-lot totals from the
 * entries table. current_state picks running, paused or idle, and the running and paused builders
 * gather lot details, timers and sources. day_seconds_by is the shared reader that clips entries
 * to one local day; worked_seconds_of_day and recent_lots both build on it.
 */
#include "state.h"

#include <algorithm>
#include <map>

#include "context.h"
#include "dates.h"
#include "db.h"
#include "entries.h"

namespace pendro {
namespace {

RunningState running_state(const OpContext& ctx, const OpenEntry& open) {
  std::string today = local_date_text(ctx.zone, ctx.now);
  Entry entry = entry_by_id(ctx.db, open.id);
  RunningState state;
  state.lot = lot_details(ctx.db, open.lot_id);
  state.today_seconds = worked_seconds_of_day(ctx, today);
  state.until = entry_timer(ctx.db, open.id).until;
  state.since = open.start;
  // Clamped at zero in case now is earlier than the recorded start.
  state.duration = std::max<std::int64_t>(0, ctx.now - open.start);
  state.source = entry.source;
  state.workdir = entry.workdir;
  return state;
}

PausedState paused_state(const OpContext& ctx, std::int64_t lot_id) {
  PausedState state;
  std::optional<Entry> last = last_entry_of_lot(ctx.db, lot_id);
  // Pauses start when the lot's last entry ended, or now when there is no entry or it is still
  // open. The duration is that last entry's length.
  state.since = last && last->end ? *last->end : ctx.now;
  state.duration = last ? std::max<std::int64_t>(0, state.since - last->start) : 0;
  state.lot = lot_details(ctx.db, lot_id);
  if (last) {
    state.remaining = timer_remaining(ctx.db, ctx.now, *last);
    state.source = last->source;
    state.workdir = last->workdir;
  }
  return state;
}

}  // namespace

CurrentState current_state(const OpContext& ctx) {
  // An open entry wins, so a stored paused lot is ignored while something runs.
  if (auto open = open_entry(ctx.db)) return running_state(ctx, *open);
  if (auto paused = read_paused_lot(ctx.db)) return paused_state(ctx, *paused);
  return IdleState{};
}

std::int64_t worked_seconds_of_day(const OpContext& ctx, std::string_view date) {
  std::int64_t total = 0;
  for (const auto& [lot, seconds] : day_seconds_by(ctx, date, DayTotalKey::lot)) total += seconds;
  return total;
}

std::map<std::int64_t, std::int64_t> day_seconds_by(const OpContext& ctx, std::string_view date, DayTotalKey key) {
  auto [day_start, day_end] = local_day_bounds(ctx.zone, date);
  // Both texts are fixed here, never taken from input.
  const std::string head = key == DayTotalKey::lot
                               ? "SELECT e.lot_id, e.start_at, e.end_at FROM entries e "
                               : "SELECT l.project_id, e.start_at, e.end_at FROM entries e JOIN lots l ON l.id = e.lot_id ";
  // Closed entries must start no earlier than kClosedEntryReach before the day, so one that began
  // earlier is not read. The open entry counts when it started before the day's end and now is
  // past the day's start. The unary plus stops SQLite from using an index on start_at for that
  // half.
  Stmt stmt = ctx.db.prepare(head +
                             "WHERE e.removed = 0 AND e.end_at IS NOT NULL AND e.start_at >= ?4 AND e.start_at < ?1 "
                             "AND e.end_at > ?2 UNION ALL " +
                             head + "WHERE e.removed = 0 AND e.end_at IS NULL AND +e.start_at < ?1 AND ?3 > ?2");
  stmt.bind_all(day_end, day_start, ctx.now, day_start - kClosedEntryReach);
  std::map<std::int64_t, std::int64_t> totals;
  while (stmt.step()) {
    // Each entry is clipped to the day. For example, an entry from 23:00 to 01:00 gives 3600
    // seconds to each of the two days; open entries run to now.
    std::int64_t seconds = std::min(stmt.opt_int64(2).value_or(ctx.now), day_end) - std::max(stmt.int64(1), day_start);
    if (seconds > 0) totals[stmt.int64(0)] += seconds;
  }
  return totals;
}

std::vector<RecentLot> recent_lots(const OpContext& ctx, std::int64_t limit) {
  Db& db = ctx.db;
  std::int64_t since = ctx.now - kRecentWindowSeconds;
  std::optional<std::int64_t> current;
  if (auto open = open_entry(db)) {
    current = open->lot_id;
  } else {
    current = read_paused_lot(db);
  }

  std::vector<std::pair<std::int64_t, std::int64_t>> rows;  // lot, last end
  {
    // Lots whose entries end within the window, the open entry counting as ending now. Lots under
    // an archived parent are dropped unless they are the current lot. Order is latest end first,
    // then highest entry ID.
    Stmt stmt = db.prepare(
        "SELECT e.lot_id, MAX(COALESCE(e.end_at, ?2)) AS last_end FROM ("
        "SELECT id, lot_id, end_at FROM entries WHERE removed = 0 AND end_at IS NOT NULL AND start_at >= ?5 "
        "AND end_at >= ?1 "
        "UNION ALL SELECT id, lot_id, end_at FROM entries WHERE removed = 0 AND end_at IS NULL AND ?2 >= ?1"
        ") e JOIN lots l ON l.id = e.lot_id LEFT JOIN parents p ON p.id = l.parent_id "
        "WHERE COALESCE(p.archived, 0) = 0 OR e.lot_id = ?4 GROUP BY e.lot_id ORDER BY last_end DESC, MAX(e.id) DESC "
        "LIMIT ?3");
    stmt.bind_all(since, ctx.now, limit, current, since - kClosedEntryReach);
    while (stmt.step()) rows.emplace_back(stmt.int64(0), stmt.int64(1));
  }

  // Today's seconds of every lot in one pass: one read of the day instead of one per lot.
  std::map<std::int64_t, std::int64_t> today_totals;
  if (!rows.empty()) today_totals = day_seconds_by(ctx, local_date_text(ctx.zone, ctx.now), DayTotalKey::lot);
  std::vector<RecentLot> out;
  out.reserve(rows.size());
  LotDetailsReader lots(db);
  for (const auto& [lot, last_end] : rows) {
    RecentLot item;
    item.lot = lots.read(lot);
    item.last_end = last_end;
    // operator[] yields 0 for a lot with no time today.
    item.today_total = today_totals[lot];
    item.current = current && *current == lot;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace pendro
