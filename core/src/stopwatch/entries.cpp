/*
 * Reads and writes rows of the entries table and holds the overlap checks that run before a span
 * is written. Every full-row read goes through entry_select and entry_from_row, which share
 * kEntryColumns so column indexes stay aligned. The span checks bound start_at from below with
 * kClosedEntryReach so the index scan stays near the instant. They treat the open entry, whose end
 * is empty, as running until ctx.now. Writers that delete rows call touch_day_of so closed and
 * declared days follow.
 */
#include "stopwatch/entries.h"

#include <algorithm>

#include "store/context.h"
#include "stopwatch/days.h"
#include "time/dates.h"
#include "store/db.h"
#include "store/error.h"
#include "stopwatch/refusals.h"

namespace pendro {
namespace {

// Turns an optional source into its stored text, so the insert binds the same optional shape.
std::optional<std::string_view> source_value(const std::optional<EntrySource>& source) {
  if (!source) return std::nullopt;
  return source_text(*source);
}

std::string entry_select(std::string_view tail) {
  std::string sql = "SELECT ";
  sql += kEntryColumns;
  sql += " FROM entries ";
  sql += tail;
  return sql;
}

}  // namespace

std::optional<OpenEntry> open_entry(Db& db) {
  Stmt stmt = db.prepare("SELECT id, lot_id, start_at FROM entries WHERE end_at IS NULL");
  // Only the first row stepped is returned; no row means nothing is running.
  if (!stmt.step()) return std::nullopt;
  return OpenEntry{stmt.int64(0), stmt.int64(1), stmt.int64(2)};
}

// Column indexes follow kEntryColumns. A source text that parse_source does not know leaves source
// empty.
Entry entry_from_row(const Stmt& row) {
  Entry entry;
  entry.id = row.int64(0);
  entry.lot_id = row.int64(1);
  entry.start = row.int64(2);
  entry.end = row.opt_int64(3);
  entry.removed = row.int64(4) != 0;
  entry.note = row.opt_text(5);
  if (auto source = row.opt_text(6)) entry.source = parse_source(*source);
  entry.workdir = row.opt_text(7);
  return entry;
}

Entry entry_by_id(Db& db, std::int64_t id) {
  Stmt stmt = db.prepare(entry_select("WHERE id = ?1"));
  stmt.bind_all(id);
  if (!stmt.step()) throw CoreError(ErrorKind::entry_not_found, id);
  return entry_from_row(stmt);
}

std::vector<EntryWithLot> entries_between(const OpContext& ctx, std::string_view date) {
  LotDetailsReader lots(ctx.db);
  return entries_between(ctx, date, lots);
}

std::vector<EntryWithLot> entries_between(const OpContext& ctx, std::string_view date, LotDetailsReader& lots) {
  auto [from, to] = local_day_bounds(ctx.zone, date);
  std::vector<Entry> rows;
  {
    Stmt stmt = ctx.db.prepare(entry_select("WHERE start_at >= ?1 AND start_at < ?2 ORDER BY start_at, id"));
    stmt.bind_all(from, to);
    while (stmt.step()) rows.push_back(entry_from_row(stmt));
  }
  std::vector<EntryWithLot> out;
  out.reserve(rows.size());
  for (auto& entry : rows) {
    LotDetails lot = lots.read(entry.lot_id);
    out.push_back({std::move(entry), std::move(lot)});
  }
  return out;
}

std::vector<DayLotTotal> day_entries(const OpContext& ctx, std::string_view date) {
  std::vector<DayLotTotal> out;
  for (auto& [entry, lot] : entries_between(ctx, date)) {
    if (entry.removed) continue;
    std::int64_t seconds = entry.end.value_or(ctx.now) - entry.start;
    if (seconds < 0) seconds = 0;
    DayLotTotal* item = nullptr;
    // Lot ids are unique in out, so at most one item matches. Entries arrive ordered by start, so
    // first_start is the lot's earliest entry and last_end its latest.
    for (auto& existing : out) {
      if (existing.lot.id == lot.id) item = &existing;
    }
    if (!item) {
      out.push_back({lot, entry.start, entry.end, seconds});
    } else {
      item->seconds += seconds;
      // For example, lot 7 with 9:00–10:00 and 14:00 still open at 15:00 gives 7200 s, first_start
      // 9:00 and no last_end.
      item->last_end = entry.end;
    }
  }
  return out;
}

std::optional<std::int64_t> read_paused_lot(Db& db) {
  Stmt stmt = db.prepare("SELECT paused_lot_id FROM state WHERE id = 1");
  // The state row with id 1 must exist, and its absence is an internal error; an empty
  // paused_lot_id is returned as none.
  if (!stmt.step()) throw internal_error("Query returned no rows");
  return stmt.opt_int64(0);
}

void clear_paused_lot(Db& db) { db.run("UPDATE state SET paused_lot_id = NULL WHERE id = 1"); }

std::optional<Entry> last_entry_of_lot(Db& db, std::int64_t lot_id) {
  Stmt stmt = db.prepare(entry_select("WHERE lot_id = ?1 ORDER BY start_at DESC LIMIT 1"));
  stmt.bind_all(lot_id);
  if (!stmt.step()) return std::nullopt;
  return entry_from_row(stmt);
}

EntryTimer entry_timer(Db& db, std::int64_t entry_id) {
  Stmt stmt = db.prepare("SELECT until, ring_sent_at FROM entries WHERE id = ?1");
  stmt.bind_all(entry_id);
  if (!stmt.step()) throw internal_error("Query returned no rows");
  return EntryTimer{stmt.opt_int64(0), stmt.opt_int64(1)};
}

TimerState timer_remaining(Db& db, std::int64_t instant, const Entry& entry) {
  EntryTimer timer = entry_timer(db, entry.id);
  if (!timer.until) return std::nullopt;
  // A closed entry's countdown is frozen at its end. A countdown until 10:30 on an entry that
  // ended at 10:10 leaves 1200 s at any instant, and a result of zero or less is none.
  std::int64_t left = *timer.until - entry.end.value_or(instant);
  if (left <= 0) return std::nullopt;
  return left;
}

std::int64_t insert_open_entry(Db& db, std::int64_t lot_id, std::int64_t start,
                               const std::optional<std::string>& workdir, std::optional<EntrySource> source,
                               std::optional<std::int64_t> until, std::optional<std::int64_t> ring_sent_at) {
  db.run("INSERT INTO entries (lot_id, start_at, source, workdir, until, ring_sent_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
         lot_id, start, source_value(source), workdir, until, ring_sent_at);
  // The id of the row just inserted, read on the same connection.
  return db.last_insert_rowid();
}

void insert_closed_piece(Db& db, const Entry& entry, std::int64_t from, std::int64_t to) {
  db.run("INSERT INTO entries (lot_id, start_at, end_at, source, workdir) VALUES (?1, ?2, ?3, ?4, ?5)", entry.lot_id,
         from, to, source_value(entry.source), entry.workdir);
}

void delete_entry_row(const OpContext& ctx, std::int64_t id, std::int64_t start) {
  ctx.db.run("DELETE FROM entries WHERE id = ?1", id);
  // The touch comes after the delete, so a closed day's recomputed totals no longer count the row.
  touch_day_of(ctx, start);
}

void check_entry_span(const OpContext& ctx, std::int64_t from, std::int64_t to, std::optional<std::int64_t> excluded) {
  // The checks run in this order, so a reversed span is refused before its future or midnight
  // problems are looked at.
  if (to <= from) throw broken_rule(CoreError(ErrorKind::empty_entry), "reversed");
  if (to > ctx.now) throw in_future_error(ctx, to);
  // A span that ends exactly at a midnight stays within its day.
  if (!local_midnights(ctx.zone, from, to - 1).empty()) throw CoreError(ErrorKind::crosses_midnight);
  // The open branch selects `start_at + 0` so that the sort does not make SQLite walk the whole
  // start index to read the one open row in order.
  Stmt stmt = ctx.db.prepare(
      "SELECT start_at, end_at, lot_id, id FROM entries WHERE removed = 0 AND id != ?4 AND end_at IS NOT NULL "
      "AND start_at >= ?5 AND start_at < ?2 AND end_at > ?1 "
      "UNION ALL SELECT start_at + 0, end_at, lot_id, id FROM entries WHERE removed = 0 AND id != ?4 AND end_at IS NULL "
      "AND +start_at < ?2 AND ?3 > ?1 ORDER BY 1 LIMIT 1");
  // Bindings are ?1 from, ?2 to, ?3 now, ?4 the excluded id or -1, and ?5 the lower index bound. A
  // closed entry overlaps when start < to and end > from, so one ending exactly at from does not;
  // for example, [10:00, 11:00) hits [10:30, 12:00). ORDER BY 1 LIMIT 1 reports the
  // earliest-starting overlapping entry.
  stmt.bind_all(from, to, ctx.now, excluded.value_or(-1), from - kClosedEntryReach);
  if (!stmt.step()) return;
  std::int64_t start = stmt.int64(0);
  std::optional<std::int64_t> end = stmt.opt_int64(1);
  // An open entry is reported with now as its end and the open flag set.
  throw overlap_error(ctx, stmt.int64(3), stmt.int64(2), start, end.value_or(ctx.now), !end, {.rule = "span"});
}

void check_running_span(const OpContext& ctx, std::int64_t start, std::int64_t excluded) {
  // A start at now has no span to check yet, and check_entry_span would refuse it as empty.
  if (start < ctx.now) check_entry_span(ctx, start, ctx.now, excluded);
  auto open = open_entry(ctx.db);
  // This catches an open entry the span check misses, such as one started at now, because the open
  // branch there needs start_at < now.
  if (open && open->id != excluded) {
    // The max keeps the reported end from falling before the open entry's start.
    throw overlap_error(ctx, open->id, open->lot_id, open->start, std::max(open->start, ctx.now), true,
                        {.rule = "span"});
  }
}

void next_entry_after(const OpContext& ctx, std::int64_t start) {
  Stmt stmt = ctx.db.prepare(
      "SELECT start_at, end_at, lot_id, id FROM entries WHERE removed = 0 AND end_at IS NOT NULL AND end_at > ?1 "
      "AND start_at >= ?2 ORDER BY start_at LIMIT 1");
  // Only closed entries ending strictly after start count, so an entry ending exactly at start
  // leaves it free.
  stmt.bind_all(start, start - kClosedEntryReach);
  if (!stmt.step()) return;
  std::int64_t other_start = stmt.int64(0);
  std::int64_t other_end = stmt.int64(1);
  // An open entry started here runs over every later one: the earliest start left is the last end.
  std::int64_t free_from = ctx.db.query_int(
      "SELECT MAX(end_at) FROM entries WHERE removed = 0 AND end_at > ?1 AND start_at >= ?2", start,
      start - kClosedEntryReach);
  throw overlap_error(ctx, stmt.int64(3), stmt.int64(2), other_start, other_end, false,
                      {.rule = other_start <= start ? "inside" : "before", .bound = free_from, .at = start, .now = ctx.now});
}

}  // namespace pendro
