/*
 * Opens and closes entries inside the caller's settled transaction, with ctx.now fixed for the
 * whole operation. start_lot checks the lot input and instants, refuses a second open entry,
 * resolves the lot through the workdir's project, inserts the open entry, clears the paused lot
 * and cuts at midnights at once. stop_open_entry either closes the open entry at now or a later
 * instant, or, for an explicit instant at or before its start, cuts back into the run's earlier
 * pieces. join_adjacent_entries changes nothing: it only returns both entries when they are
 * adjacent.
 */
#include "stopwatch/timeline.h"

#include <algorithm>
#include <vector>

#include "stopwatch/checks.h"
#include "store/context.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "stopwatch/open_run.h"
#include "store/db.h"
#include "store/error.h"
#include "stopwatch/projects.h"
#include "stopwatch/refusals.h"
#include "stopwatch/settle.h"

namespace pendro {
namespace {

constexpr std::int64_t kMaxStartAge = 172800;      // a start may reach back two days
constexpr std::int64_t kMaxTimerSeconds = 86400;   // a countdown ends within a day

// A start after now is in_future; one more than 172800 seconds back is too_old, reported with its
// local date and time.
void check_start_instant(const OpContext& ctx, std::int64_t start) {
  if (start > ctx.now) throw in_future_error(ctx, start);
  if (start < ctx.now - kMaxStartAge) {
    throw CoreError(ErrorKind::too_old, local_date_text(ctx.zone, start) + " " + format_hhmm(ctx.zone, start));
  }
}

// The countdown end must lie strictly after now and at most 86400 seconds after it.
void check_timer_end(const OpContext& ctx, std::int64_t until) {
  if (until <= ctx.now) {
    throw CoreError(ErrorKind::invalid_timer, "la fin (" + format_hhmm(ctx.zone, until) +
                                                  ") doit être dans le futur (il est " + format_hhmm(ctx.zone, ctx.now) +
                                                  ")");
  }
  if (until > ctx.now + kMaxTimerSeconds) {
    throw CoreError(ErrorKind::invalid_timer, "la fin (" + format_hhmm(ctx.zone, until) + ") est à plus de 24 h");
  }
}

// A stop at or before the open entry's start: everything after `at` in the run goes, and the
// piece that holds `at` ends there.
StoppedLot stop_inside_run(const OpContext& ctx, const OpenEntry& open, std::int64_t at) {
  // Reversed before the cut; with no earlier pieces the run is taken to begin at the open entry's
  // own start.
  std::vector<RunPiece> pieces = run_pieces_before(ctx.db, ctx.zone, open.lot_id, open.start, RunJoin::any);
  std::reverse(pieces.begin(), pieces.end());
  const RunPiece piece = cut_run_at(ctx, pieces, at, pieces.empty() ? open.start : pieces.front().start);
  // The open row goes in every case here, since `at` lies at or before its start.
  delete_entry_row(ctx, open.id, open.start);
  // The entry is re-read from the piece now ending at `at`, and the duration runs from that
  // piece's start.
  return StoppedLot{lot_details(ctx.db, open.lot_id), entry_by_id(ctx.db, piece.id), at - piece.start};
}

}  // namespace

StartedLot start_lot(const OpContext& ctx, const StartLotRequest& request) {
  Db& db = ctx.db;
  LotInput input = check_lot_input(request.lot);
  // The refusal names the running lot and its start time.
  if (auto open = open_entry(db)) {
    throw CoreError(ErrorKind::already_running, lot_label(lot_details(db, open->lot_id)),
                    format_hhmm(ctx.zone, open->start));
  }
  std::int64_t start = request.at.value_or(ctx.now);
  check_start_instant(ctx, start);
  if (request.until) check_timer_end(ctx, *request.until);
  next_entry_after(ctx, start);

  std::int64_t project = project_for_workdir(db, request.workdir);
  std::int64_t lot = resolve_lot(ctx, project, input, request.source);
  std::optional<std::string> workdir = clean_workdir(request.workdir);
  std::int64_t inserted = insert_open_entry(db, lot, start, workdir, request.source, request.until, std::nullopt);
  // Starting ends any pause, so the paused lot is cleared.
  clear_paused_lot(db);
  touch_day_of(ctx, start);
  // A start before the last midnight is cut into day pieces at once; the open piece is new.
  split_at_midnights(ctx);
  std::int64_t id = inserted;
  // When the start lay before a midnight, the inserted row now ends at that midnight and the open
  // piece is another row, so its id is returned; otherwise the inserted id stands.
  if (auto open = open_entry(db); open && open->id != inserted) id = open->id;
  Entry entry = entry_by_id(db, id);
  return StartedLot{lot_details(db, lot), std::move(entry)};
}

StoppedLot stop_open_entry(const OpContext& ctx, std::optional<std::int64_t> at) {
  Db& db = ctx.db;
  auto open = open_entry(db);
  if (!open) throw CoreError(ErrorKind::nothing_running);
  std::int64_t stop = at.value_or(ctx.now);
  // A future stop is refused whether `at` was given or not.
  if (stop > ctx.now) throw in_future_error(ctx, stop);
  // Without `at`, now before the start means the clock went back: refused rather than cutting into
  // the run.
  if (stop < open->start && !at) throw CoreError(ErrorKind::clock_behind, format_hhmm(ctx.zone, open->start));
  // An explicit `at` equal to the start also goes here, so the zero-length branch below is reached
  // only when `at` is absent and now equals the start.
  if (at && stop <= open->start) return stop_inside_run(ctx, *open, stop);

  LotDetails lot = lot_details(db, open->lot_id);
  if (stop == open->start) {
    // Nothing was worked: the entry goes rather than lasting zero seconds, and the answer names
    // only what identifies it (no note, source or folder of a row that no longer exists).
    delete_entry_row(ctx, open->id, open->start);
    Entry entry{.id = open->id, .lot_id = open->lot_id, .start = open->start, .end = open->start};
    return StoppedLot{std::move(lot), std::move(entry), 0};
  }
  // Closes the entry and marks its start's day as touched; the duration is stop minus start.
  db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", stop, open->id);
  touch_day_of(ctx, open->start);
  return StoppedLot{std::move(lot), entry_by_id(db, open->id), stop - open->start};
}

std::pair<Entry, Entry> join_adjacent_entries(const OpContext& ctx, std::int64_t first_id, std::int64_t second_id) {
  Entry first = entry_by_id(ctx.db, first_id);
  Entry second = entry_by_id(ctx.db, second_id);
  // The first one's local date alone decides which entries are listed, in the order
  // entries_between returns them.
  std::vector<std::int64_t> ids;
  for (const auto& row : entries_between(ctx, local_date_text(ctx.zone, first.start))) {
    if (!row.entry.removed) ids.push_back(row.entry.id);
  }
  for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
    // The second must be the very next non-removed entry after the first, and the first must be
    // closed.
    if (ids[i] == first_id && ids[i + 1] == second_id && first.end) return {std::move(first), std::move(second)};
  }
  throw broken_rule(CoreError(ErrorKind::invalid_pause, "ces deux entrées ne se suivent pas dans la même journée"),
                    "not_adjacent");
}

}  // namespace pendro
