/*
 * Turns pause requests from the timeline into changes to entries, or into rows of planned_pauses
 * for breaks still ahead. Refusals are thrown as CoreError values whose RefusalFacts name the rule
 * that was met, so the page can explain them. A past break is cut out of every entry it crosses.
 * The gap between two entries is moved or closed by rewriting the earlier entry's end and the
 * later entry's start. Planned pauses are only stored here. Each change takes its undo snapshot
 * before writing, touches the day when entries changed, and pushes one undo step.
 */
#include "daybook/book_pauses.h"

#include <string>
#include <vector>

#include "store/context.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/refusals.h"
#include "stopwatch/timeline.h"
#include "daybook/undo.h"
#include "time/zone.h"

namespace pendro {
namespace {

// Every pause refusal shares the invalid_pause kind; refusals differ by the rule in their facts.
CoreError pause_error(std::string text, RefusalFacts facts) {
  return CoreError(ErrorKind::invalid_pause, std::move(text)).with(std::move(facts));
}

CoreError reversed_error() { return pause_error("la pause finit avant son début", {.rule = "reversed"}); }

void refuse_reversed(std::int64_t from, std::int64_t to) {
  // A pause where to equals from is refused as reversed too, so an empty pause never goes through.
  if (to <= from) throw reversed_error();
}

// The planned pause a new one would overlap, the earliest first.
std::optional<MetPause> planned_overlapping(const OpContext& ctx, std::int64_t from, std::int64_t to) {
  // The comparisons are strict, so a planned pause that only touches the new one is not met.
  // Example: an existing 10:00–10:30 and a new 10:30–11:00 do not overlap.
  Stmt stmt = ctx.db.prepare(
      "SELECT id, from_at, to_at FROM planned_pauses WHERE from_at < ?2 AND to_at > ?1 ORDER BY from_at LIMIT 1");
  stmt.bind_all(from, to);
  if (!stmt.step()) return std::nullopt;
  return MetPause{stmt.int64(0), stmt.int64(1), stmt.int64(2)};
}

// empty_entry for a gap moved so far that the entry beside it keeps no second: the entry and the
// bound it crossed (the earlier one's start, the later one's end, or now while it runs).
CoreError moved_too_far(const OpContext& ctx, const Entry& before, const Entry& after, std::int64_t from) {
  RefusalFacts facts;
  // This is reached only when a bound failed. When from is not after the earlier entry's start,
  // that entry is the one emptied; otherwise to reached the later entry's end, or reached now
  // while the later entry runs.
  if (from <= before.start) {
    facts = {.rule = "entry_before", .entry = met_entry(ctx, before.id, before.lot_id, before.start, *before.end, false),
             .bound = before.start};
  } else if (after.end) {
    facts = {.rule = "entry_after", .entry = met_entry(ctx, after.id, after.lot_id, after.start, *after.end, false),
             .bound = *after.end};
  } else {
    facts = {.rule = "running_after", .entry = met_entry(ctx, after.id, after.lot_id, after.start, ctx.now, true),
             .bound = ctx.now};
  }
  return CoreError(ErrorKind::empty_entry).with(std::move(facts));
}

// A span that ends exactly at the next midnight stays within its day.
void refuse_across_midnight(const OpContext& ctx, std::int64_t from, std::int64_t to) {
  // Example: from at 23:00 with to exactly at the next midnight passes; one second later is
  // refused.
  if (next_local_midnight(ctx.zone, from) < to) throw CoreError(ErrorKind::crosses_midnight);
}

std::optional<std::string> source_or_null(const std::optional<EntrySource>& source) {
  // An absent source stays null, so the copy never gets an empty source text.
  if (!source) return std::nullopt;
  return std::string(source_text(*source));
}

}  // namespace

// The test is strictly after: a pause ending exactly at the clock reading is cut, not planned.
bool pause_is_planned(std::int64_t to, std::int64_t clock_before_transaction) { return to > clock_before_transaction; }

void cut_past_pause(const OpContext& ctx, std::int64_t from, std::int64_t to) {
  refuse_reversed(from, to);
  // A past pause must end by now; a span reaching past now is refused here rather than planned.
  if (to > ctx.now) throw in_future_error(ctx, to);
  refuse_across_midnight(ctx, from, to);

  std::string day = local_date_text(ctx.zone, from);
  std::vector<Entry> touched;
  // Only the entries listed for the local day of from are looked at, which is enough because the
  // span was kept within that day.
  for (const auto& row : entries_between(ctx, day)) {
    const Entry& entry = row.entry;
    // The overlap test uses half-open bounds, and an open entry counts as running on with no end.
    if (!entry.removed && entry.start < to && (!entry.end || *entry.end > from)) touched.push_back(entry);
  }
  if (touched.empty()) {
    throw pause_error("il n'y a aucune entrée à ces heures : rien à retirer", {.rule = "untracked"});
  }

  // Snapshots of every touched entry are taken before any write, so undo can put each one back
  // exactly.
  nlohmann::json snapshots = nlohmann::json::array();
  for (const auto& entry : touched) snapshots.push_back(entry_snapshot_json(entry));

  nlohmann::json created = nlohmann::json::array();
  for (const auto& entry : touched) {
    bool ends_inside = entry.end && *entry.end <= to;
    // Example with a pause from 12:00 to 13:00: 11:00–12:30 is cut to 11:00–12:00; 11:00–14:00
    // gets a copy for 11:00–12:00 and itself becomes 13:00–14:00; 12:15–12:45 is deleted;
    // 12:30–14:00 now starts at 13:00. An open entry begun at 11:00 is split the same way and
    // stays open.
    if (entry.start < from && ends_inside) {
      ctx.db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", from, entry.id);
    } else if (entry.start < from) {
      // The part before the pause becomes a closed copy; the entry keeps its id, note and countdown.
      ctx.db.run("INSERT INTO entries (lot_id, start_at, end_at, source, workdir) VALUES (?1, ?2, ?3, ?4, ?5)",
                 entry.lot_id, entry.start, from, source_or_null(entry.source), entry.workdir);
      // The ids of the new copies are logged so undo can delete them.
      created.push_back(ctx.db.last_insert_rowid());
      ctx.db.run("UPDATE entries SET start_at = ?1 WHERE id = ?2", to, entry.id);
    } else if (ends_inside) {
      ctx.db.run("DELETE FROM entries WHERE id = ?1", entry.id);
    } else {
      ctx.db.run("UPDATE entries SET start_at = ?1 WHERE id = ?2", to, entry.id);
    }
  }

  touch_day(ctx, day);
  // The undo step holds both the prior snapshots and the created ids, so undo removes the copies
  // and rewrites the originals.
  push_undo(ctx, day, UndoKind::add_pause, nlohmann::json{{"entries", snapshots}, {"created", created}});
}

void plan_pause(const OpContext& ctx, std::int64_t from, std::int64_t to) {
  refuse_reversed(from, to);
  // A pause already over is refused with the rule passed; one that has begun but not yet ended can
  // still be planned.
  if (to <= ctx.now) {
    throw pause_error("cette pause est déjà passée : ajoute-la comme une pause normale", {.rule = "passed"});
  }
  refuse_across_midnight(ctx, from, to);
  // Only other planned pauses are checked for overlap; entries are not looked at here.
  if (auto met = planned_overlapping(ctx, from, to)) {
    throw pause_error("elle chevauche une pause déjà prévue", {.rule = "planned_overlap", .pause = *met});
  }
  std::string day = local_date_text(ctx.zone, from);
  // The pause is stored under the local day of from, and no day is touched, since no entry changes
  // until the pause is applied.
  ctx.db.run("INSERT INTO planned_pauses (day, from_at, to_at) VALUES (?1, ?2, ?3)", day, from, to);
  std::int64_t id = ctx.db.last_insert_rowid();
  push_undo(ctx, day, UndoKind::plan_pause, nlohmann::json{{"id", id}});
}

void move_pause(const OpContext& ctx, std::int64_t before_id, std::int64_t after_id, std::int64_t from,
                std::int64_t to) {
  auto [before, after] = join_adjacent_entries(ctx, before_id, after_id);
  // Unlike a cut, from may equal to here, so the gap can shrink to nothing.
  if (from > to) throw reversed_error();
  // Each entry keeps at least one second.
  if (!(before.start < from && to < after.end.value_or(ctx.now))) throw moved_too_far(ctx, before, after, from);
  // The snapshot is taken before the two updates and holds both entries' bounds as they were.
  nlohmann::json snapshot = pause_edit_snapshot_json(before, after);
  ctx.db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", from, before.id);
  ctx.db.run("UPDATE entries SET start_at = ?1 WHERE id = ?2", to, after.id);
  std::string day = local_date_text(ctx.zone, before.start);
  touch_day(ctx, day);
  push_undo(ctx, day, UndoKind::edit_pause, snapshot);
}

void close_pause(const OpContext& ctx, std::int64_t before_id, std::int64_t after_id) {
  auto [before, after] = join_adjacent_entries(ctx, before_id, after_id);
  nlohmann::json snapshot = pause_edit_snapshot_json(before, after);
  // The earlier entry's end moves to the later entry's start and the later entry is left
  // unchanged, yet both entries are in the snapshot.
  ctx.db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", after.start, before.id);
  std::string day = local_date_text(ctx.zone, before.start);
  touch_day(ctx, day);
  push_undo(ctx, day, UndoKind::delete_pause, snapshot);
}

void cancel_planned_pause(const OpContext& ctx, std::int64_t id) {
  nlohmann::json before;
  {
    // A pause that has ended and waits for a touching one to end too has taken place all the same.
    Stmt row = ctx.db.prepare("SELECT day, from_at, to_at FROM planned_pauses WHERE id = ?1 AND to_at > ?2");
    row.bind_all(id, ctx.now);
    if (!row.step()) {
      throw pause_error("aucune pause prévue n°" + std::to_string(id) + " : elle a déjà eu lieu ou été retirée",
                        {.rule = "planned_gone"});
    }
    // The whole row is kept as before, so undo can insert it back with the same id and day.
    before = {{"id", id}, {"day", row.text(0)}, {"from", row.int64(1)}, {"to", row.int64(2)}};
  }
  // No day is touched, since no entry changed.
  ctx.db.run("DELETE FROM planned_pauses WHERE id = ?1", id);
  push_undo(ctx, before["day"].get<std::string>(), UndoKind::cancel_planned_pause, before);
}

}  // namespace pendro
