#include "stopwatch/settle.h"

#include <algorithm>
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

// Due pauses of one day that follow each other end to end, in order.
using PauseChain = std::vector<PlannedPause>;

// Where an entry cut by chain[index] resumes: at that pause's end, or, while the entry still runs
// there, at the end of the touching pauses after it. Carried only to the first pause's end, it
// would start exactly where the next one begins and that break would be lost.
std::int64_t resume_at(const Entry& entry, const PauseChain& chain, std::size_t index) {
  std::int64_t to = chain[index].to;
  for (std::size_t next = index + 1; next < chain.size(); ++next) {
    if (entry.end && *entry.end <= to) break;
    to = chain[next].to;
  }
  return to;
}

// Cuts chain[index] out of the entries running at its start: the time before the pause becomes
// its own row (without the note), and the existing row (note, countdown) carries on after the
// pause. Runs after the midnight cut, so the open entry too started within a day of the pause.
void cut_pause(Db& db, const PauseChain& chain, std::size_t index) {
  const PlannedPause& pause = chain[index];
  std::vector<Entry> running;
  {
    Stmt stmt = db.prepare(std::string("SELECT ") + std::string(kEntryColumns) +
                           " FROM entries WHERE removed = 0 AND start_at < ?1 AND (end_at IS NULL OR end_at > ?1) "
                           "AND start_at >= ?2 ORDER BY start_at");
    stmt.bind_all(pause.from, pause.from - kClosedEntryReach);
    while (stmt.step()) running.push_back(entry_from_row(stmt));
  }
  for (const auto& entry : running) {
    std::int64_t resume = resume_at(entry, chain, index);
    if (entry.end && *entry.end <= resume) {
      db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", pause.from, entry.id);
    } else {
      insert_closed_piece(db, entry, entry.start, pause.from);
      db.run("UPDATE entries SET start_at = ?1 WHERE id = ?2", resume, entry.id);
    }
  }
}

// The planned pauses that have begun, grouped into chains of touching pauses of one day.
std::vector<PauseChain> begun_chains(const OpContext& ctx) {
  std::vector<PauseChain> chains;
  Stmt stmt = ctx.db.prepare("SELECT id, day, from_at, to_at FROM planned_pauses WHERE from_at <= ?1 ORDER BY from_at");
  stmt.bind_all(ctx.now);
  while (stmt.step()) {
    PlannedPause pause = planned_pause_from_row(stmt);
    if (chains.empty() || chains.back().back().to != pause.from || chains.back().back().day != pause.day) {
      chains.emplace_back();
    }
    chains.back().push_back(std::move(pause));
  }
  return chains;
}

void apply_chain(const OpContext& ctx, const PauseChain& chain) {
  Db& db = ctx.db;
  for (std::size_t index = 0; index < chain.size(); ++index) {
    const PlannedPause& pause = chain[index];
    db.exec("SAVEPOINT planned_pause");
    if (day_status(db, pause.day) == DayStatus::open) {
      try {
        cut_pause(db, chain, index);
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
  for (const PauseChain& chain : begun_chains(ctx)) {
    // A chain waits for its last pause to end: applied alone, a due pause would carry the running
    // lot to where the next one begins, and that one would then find nothing running.
    if (chain.back().to <= ctx.now) apply_chain(ctx, chain);
  }
}

void apply_begun_pauses_of_day(const OpContext& ctx, std::string_view day) {
  for (PauseChain& chain : begun_chains(ctx)) {
    if (chain.front().day != day) continue;
    // Only the chain's last pause can hold now: the break it has given so far is cut like an
    // ended one. One that begins right now has given none.
    PlannedPause& last = chain.back();
    last.to = std::min(last.to, ctx.now);
    if (last.to <= last.from) chain.pop_back();
    if (!chain.empty()) apply_chain(ctx, chain);
  }
}

void settle(const OpContext& ctx) {
  split_at_midnights(ctx);
  apply_due_pauses(ctx);
}

}  // namespace pendro
