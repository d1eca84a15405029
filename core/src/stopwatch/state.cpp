/*
 * Builds the read snapshots of the stopwatch: what it is doing now, a day's worked seconds and the
 * recently used lots. current_state chooses running when an entry is open, otherwise paused when a
 * paused lot is recorded, otherwise idle. day_seconds_by clips every entry to the local day's
 * bounds, counting an open entry up to ctx.now. A TodayLotSeconds and a LotDetailsReader can be
 * shared by current_state and recent_lots, so one snapshot reads today's totals once.
 */
#include "stopwatch/state.h"

#include <algorithm>
#include <map>

#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "stopwatch/entries.h"

namespace pendro {
namespace {

// duration is floored at zero, so an open entry whose start lies after ctx.now reads as 0 rather
// than negative; the countdown end comes from the entry's timer row.
RunningState running_state(const OpContext& ctx, const OpenEntry& open, TodayLotSeconds& today, LotDetailsReader& lots) {
  Entry entry = entry_by_id(ctx.db, open.id);
  RunningState state;
  state.lot = lots.read(open.lot_id);
  state.today_seconds = today.total();
  state.until = entry_timer(ctx.db, open.id).until;
  state.since = open.start;
  state.duration = std::max<std::int64_t>(0, ctx.now - open.start);
  state.source = entry.source;
  state.workdir = entry.workdir;
  return state;
}

PausedState paused_state(const OpContext& ctx, std::int64_t lot_id, LotDetailsReader& lots) {
  PausedState state;
  std::optional<Entry> last = last_entry_of_lot(ctx.db, lot_id);
  // With no entry, or a newest entry still open (no end), the pause is taken to begin now;
  // duration then runs from that entry's start to since, or is 0 with no entry at all.
  state.since = last && last->end ? *last->end : ctx.now;
  state.duration = last ? std::max<std::int64_t>(0, state.since - last->start) : 0;
  state.lot = lots.read(lot_id);
  // Without an entry, remaining, source and workdir keep their defaults.
  if (last) {
    state.remaining = timer_remaining(ctx.db, ctx.now, *last);
    state.source = last->source;
    state.workdir = last->workdir;
  }
  return state;
}

}  // namespace

// Loaded on the first call for ctx.now's local date and kept in by_lot_; every later call returns
// the same map without another query.
const std::map<std::int64_t, std::int64_t>& TodayLotSeconds::by_lot() {
  if (!by_lot_) by_lot_ = day_seconds_by(ctx_, local_date_text(ctx_.zone, ctx_.now), DayTotalKey::lot);
  return *by_lot_;
}

std::int64_t TodayLotSeconds::total() {
  std::int64_t total = 0;
  for (const auto& [lot, seconds] : by_lot()) total += seconds;
  return total;
}

// Fresh caches for a single read; callers that also list recent lots pass shared ones to the
// overload instead.
CurrentState current_state(const OpContext& ctx) {
  TodayLotSeconds today(ctx);
  LotDetailsReader lots(ctx.db);
  return current_state(ctx, today, lots);
}

CurrentState current_state(const OpContext& ctx, TodayLotSeconds& today, LotDetailsReader& lots) {
  // The open entry is checked first, so a stale paused lot never hides a running one.
  if (auto open = open_entry(ctx.db)) return running_state(ctx, *open, today, lots);
  if (auto paused = read_paused_lot(ctx.db)) return paused_state(ctx, *paused, lots);
  return IdleState{};
}

std::optional<std::int64_t> current_lot_id(const CurrentState& state) {
  if (const auto* running = std::get_if<RunningState>(&state)) return running->lot.id;
  if (const auto* paused = std::get_if<PausedState>(&state)) return paused->lot.id;
  return std::nullopt;
}

// Runs its own query rather than sharing a TodayLotSeconds, so any date can be asked for.
std::int64_t worked_seconds_of_day(const OpContext& ctx, std::string_view date) {
  std::int64_t total = 0;
  for (const auto& [lot, seconds] : day_seconds_by(ctx, date, DayTotalKey::lot)) total += seconds;
  return total;
}

std::map<std::int64_t, std::int64_t> day_seconds_by(const OpContext& ctx, std::string_view date, DayTotalKey key) {
  // ?1 is the day's end, ?2 its start, ?3 now and ?4 the start minus kClosedEntryReach. The closed
  // half reads entries that start in [?4, ?1) and end after ?2, so a closed entry that began more
  // than kClosedEntryReach before the day is not read. The open half needs now past the day's
  // start, and its unary plus keeps SQLite from using an index on start_at there.
  auto [day_start, day_end] = local_day_bounds(ctx.zone, date);
  // Both texts are fixed here, never taken from input.
  const std::string head = key == DayTotalKey::lot
                               ? "SELECT e.lot_id, e.start_at, e.end_at FROM entries e "
                               : "SELECT l.project_id, e.start_at, e.end_at FROM entries e JOIN lots l ON l.id = e.lot_id ";
  Stmt stmt = ctx.db.prepare(head +
                             "WHERE e.removed = 0 AND e.end_at IS NOT NULL AND e.start_at >= ?4 AND e.start_at < ?1 "
                             "AND e.end_at > ?2 UNION ALL " +
                             head + "WHERE e.removed = 0 AND e.end_at IS NULL AND +e.start_at < ?1 AND ?3 > ?2");
  stmt.bind_all(day_end, day_start, ctx.now, day_start - kClosedEntryReach);
  std::map<std::int64_t, std::int64_t> totals;
  while (stmt.step()) {
    // An open entry's missing end counts as now. Example with the day as [0, 86400]: an entry from
    // -3600 to 1800 gives min(1800, 86400) - max(-3600, 0) = 1800.
    std::int64_t seconds = std::min(stmt.opt_int64(2).value_or(ctx.now), day_end) - std::max(stmt.int64(1), day_start);
    // Entries with no overlap give zero or less and are skipped, so lots or projects without time
    // never get a key.
    if (seconds > 0) totals[stmt.int64(0)] += seconds;
  }
  return totals;
}

std::vector<RecentLot> recent_lots(const OpContext& ctx, std::int64_t limit) {
  // The open entry's lot wins; only without one is the paused lot current.
  std::optional<std::int64_t> current;
  if (auto open = open_entry(ctx.db)) {
    current = open->lot_id;
  } else {
    current = read_paused_lot(ctx.db);
  }
  TodayLotSeconds today(ctx);
  LotDetailsReader lots(ctx.db);
  return recent_lots(ctx, limit, current, today, lots);
}

std::vector<RecentLot> recent_lots(const OpContext& ctx, std::int64_t limit, std::optional<std::int64_t> current,
                                   TodayLotSeconds& today, LotDetailsReader& lots) {
  Db& db = ctx.db;
  // 604800 seconds back from now: seven days.
  std::int64_t since = ctx.now - kRecentWindowSeconds;

  std::vector<std::pair<std::int64_t, std::int64_t>> rows;  // lot, last end
  {
    // Closed entries count when they ended at or after since; the open entry counts, with its end
    // taken as now, when now is at or after since. A lot under an archived parent stays only when
    // it is ?4, and a NULL current matches none. Ties on last_end go to the lot with the highest
    // entry id.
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
  std::vector<RecentLot> out;
  out.reserve(rows.size());
  // The day's totals are loaded on the first row only, so an empty list never reads the day; a lot
  // without time today gets 0.
  for (const auto& [lot, last_end] : rows) {
    RecentLot item;
    item.lot = lots.read(lot);
    item.last_end = last_end;
    const auto& today_totals = today.by_lot();
    auto seconds = today_totals.find(lot);
    item.today_total = seconds == today_totals.end() ? 0 : seconds->second;
    item.current = current && *current == lot;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace pendro
