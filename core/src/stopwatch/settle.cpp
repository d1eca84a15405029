#include "stopwatch/settle.h"

#include <exception>
#include <vector>

#include "store/context.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"

namespace pendro {
namespace {

std::optional<std::string_view> source_value(const std::optional<EntrySource>& source) {
  if (!source) return std::nullopt;
  return source_text(*source);
}

void insert_closed_piece(Db& db, const Entry& entry, std::int64_t from, std::int64_t to) {
  db.run("INSERT INTO entries (lot_id, start_at, end_at, source, workdir) VALUES (?1, ?2, ?3, ?4, ?5)", entry.lot_id,
         from, to, source_value(entry.source), entry.workdir);
}

// Cuts [from, to) out of the entries running at `from`: the time before the pause becomes its own
// row (without the note), and the existing row (note, countdown) carries on after the pause.
// Runs after the midnight cut, so the open entry too started within a day of the pause.
void cut_pause(Db& db, const PlannedPause& pause) {
  std::vector<Entry> running;
  {
    Stmt stmt = db.prepare(std::string("SELECT ") + std::string(kEntryColumns) +
                           " FROM entries WHERE removed = 0 AND start_at < ?1 AND (end_at IS NULL OR end_at > ?1) "
                           "AND start_at >= ?2 ORDER BY start_at");
    stmt.bind_all(pause.from, pause.from - kClosedEntryReach);
    while (stmt.step()) running.push_back(entry_from_row(stmt));
  }
  for (const auto& entry : running) {
    if (entry.end && *entry.end <= pause.to) {
      db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", pause.from, entry.id);
    } else {
      insert_closed_piece(db, entry, entry.start, pause.from);
      db.run("UPDATE entries SET start_at = ?1 WHERE id = ?2", pause.to, entry.id);
    }
  }
}

}  // namespace

PlannedPause planned_pause_from_row(const Stmt& row) {
  return PlannedPause{row.int64(0), row.text(1), row.int64(2), row.int64(3)};
}

void split_at_midnights(const OpContext& ctx) {
  Db& db = ctx.db;
  auto open = open_entry(db);
  if (!open) return;
  std::vector<std::int64_t> midnights = local_midnights(ctx.zone, open->start, ctx.now);
  if (midnights.empty()) return;
  Entry entry = entry_by_id(db, open->id);
  EntryTimer timer = entry_timer(db, open->id);
  // The first row keeps its id, note and countdown columns; the countdown itself moves on with
  // the open piece.
  db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", midnights.front(), open->id);
  for (std::size_t i = 0; i + 1 < midnights.size(); ++i) insert_closed_piece(db, entry, midnights[i], midnights[i + 1]);
  insert_open_entry(db, entry.lot_id, midnights.back(), entry.workdir, entry.source, timer.until, timer.ring_sent_at);
}

void apply_due_pauses(const OpContext& ctx) {
  Db& db = ctx.db;
  std::vector<PlannedPause> due;
  {
    Stmt stmt = db.prepare("SELECT id, day, from_at, to_at FROM planned_pauses WHERE to_at <= ?1 ORDER BY from_at");
    stmt.bind_all(ctx.now);
    while (stmt.step()) due.push_back(planned_pause_from_row(stmt));
  }
  for (const auto& pause : due) {
    db.exec("SAVEPOINT planned_pause");
    if (day_status(db, pause.day) == DayStatus::open) {
      try {
        cut_pause(db, pause);
        touch_day(ctx, pause.day);
      } catch (const std::exception&) {
        // A pause that cannot be applied is dropped; the rest of the transaction goes on.
        db.exec("ROLLBACK TO planned_pause");
      }
    }
    db.exec("RELEASE planned_pause");
    db.run("DELETE FROM planned_pauses WHERE id = ?1", pause.id);
  }
}

void settle(const OpContext& ctx) {
  split_at_midnights(ctx);
  apply_due_pauses(ctx);
}

}  // namespace pendro
