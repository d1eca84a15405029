/*
 * Reads the running lot's uninterrupted run from the entries table and ends it, or turns its tail
 * into a break, at an instant of idleness. open_run walks back from the open entry through pieces
 * of the same lot that end where the next one starts, reverses them to oldest first and appends
 * the open entry counted to now. stop_run_at and pause_run_at first check that the instant lies
 * strictly inside the run; pause_run_at then keeps the time before the instant and restarts the
 * open entry at now.
 */
#include "stopwatch/open_run.h"

#include <algorithm>
#include <string>

#include "store/context.h"
#include "store/db.h"
#include "store/error.h"
#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "stopwatch/lot_actions.h"
#include "stopwatch/refusals.h"
#include "time/dates.h"
#include "time/zone.h"

namespace pendro {
namespace {

bool is_local_midnight(const LocalZone& zone, std::int64_t instant) {
  // An instant is a local midnight when the start of the local day it falls in is that very
  // instant.
  return local_day_start(zone, local_day_number(zone, instant)) == instant;
}

OpenRun require_open_run(const OpContext& ctx) {
  std::optional<OpenRun> run = open_run(ctx);
  if (!run) throw CoreError(ErrorKind::nothing_running);
  return std::move(*run);
}

// Both the stop and the break start from an instant at which the person went idle, inside the run.
void check_inside_run(const OpContext& ctx, const OpenRun& run, std::int64_t at) {
  if (at <= run.start() || at >= ctx.now) {
    throw CoreError(ErrorKind::invalid_pause, "l'inactivité doit avoir commencé pendant l'entrée en cours")
        .with({.rule = "outside_run", .bound = at <= run.start() ? run.start() : ctx.now});
  }
}

}  // namespace

std::vector<RunPiece> run_pieces_before(Db& db, const LocalZone& zone, std::int64_t lot_id, std::int64_t start,
                                        RunJoin join) {
  std::vector<RunPiece> pieces;
  // ?2 is both the exact end wanted and a strict upper bound on the start, so zero-length rows
  // never join; ?3 bounds how far back a start may lie, which keeps the scan to recent rows.
  Stmt stmt = db.prepare(
      "SELECT id, start_at FROM entries WHERE lot_id = ?1 AND removed = 0 AND end_at = ?2 AND start_at >= ?3 "
      "AND start_at < ?2");
  std::int64_t q = start;
  // With RunJoin::midnight the walk stops as soon as the current join point is not a local
  // midnight; in both modes it stops when no row ends there.
  while (join == RunJoin::any || is_local_midnight(zone, q)) {
    stmt.reset();
    stmt.bind_all(lot_id, q, q - kClosedEntryReach);
    if (!stmt.step()) break;
    RunPiece piece{stmt.int64(0), stmt.int64(1), q};
    pieces.push_back(piece);
    q = piece.start;
  }
  return pieces;
}

std::optional<OpenRun> open_run(const OpContext& ctx) {
  const std::optional<OpenEntry> open = open_entry(ctx.db);
  if (!open) return std::nullopt;
  OpenRun run{.lot_id = open->lot_id,
              .pieces = run_pieces_before(ctx.db, ctx.zone, open->lot_id, open->start, RunJoin::midnight)};
  std::reverse(run.pieces.begin(), run.pieces.end());
  // The open piece ends at now, or at its own start when that start is later than now, so its
  // length is never negative.
  run.pieces.push_back(RunPiece{open->id, open->start, std::max(open->start, ctx.now)});
  return run;
}

OpenRun open_run_holding(const OpContext& ctx, std::int64_t piece_start) {
  OpenRun run = require_open_run(ctx);
  const bool held = std::any_of(run.pieces.begin(), run.pieces.end(),
                                [piece_start](const RunPiece& piece) { return piece.start == piece_start; });
  if (!held) throw CoreError(ErrorKind::nothing_running);
  return run;
}

RunPiece cut_run_at(const OpContext& ctx, std::span<const RunPiece> closed, std::int64_t at, std::int64_t run_start) {
  const auto held =
      std::find_if(closed.begin(), closed.end(), [at](const RunPiece& p) { return p.start < at && at <= p.end; });
  if (held == closed.end()) throw CoreError(ErrorKind::empty_entry).with({.rule = "before_run", .bound = run_start});
  for (auto later = held + 1; later != closed.end(); ++later) delete_entry_row(ctx, later->id, later->start);
  // When `at` equals the held piece's end, the row is left unchanged.
  if (at < held->end) ctx.db.run("UPDATE entries SET end_at = ?1 WHERE id = ?2", at, held->id);
  touch_day_of(ctx, held->start);
  return *held;
}

StoppedLot stop_run_at(const OpContext& ctx, std::int64_t at) {
  const OpenRun run = require_open_run(ctx);
  check_inside_run(ctx, run, at);
  // The stop's own walk back reaches the piece that holds `at`: it lies inside this run.
  return stop_open_lot(ctx, at);
}

void pause_run_at(const OpContext& ctx, std::int64_t at) {
  const OpenRun run = require_open_run(ctx);
  check_inside_run(ctx, run, at);
  const RunPiece& open = run.open();
  // Otherwise `at` lies in an earlier closed piece, since check_inside_run already refused `at` at
  // or before the run's start.
  if (at > open.start) {
    // The open entry's part before the break stays, as a new closed entry.
    insert_closed_piece(ctx.db, entry_by_id(ctx.db, open.id), open.start, at);
  } else {
    // The open entry is excluded from the pieces cut, because it is kept and restarted below.
    cut_run_at(ctx, std::span(run.pieces).first(run.pieces.size() - 1), at, run.start());
  }
  // The open entry keeps its id and restarts now, so the time between `at` and now is left out of
  // the run.
  ctx.db.run("UPDATE entries SET start_at = ?1 WHERE id = ?2", ctx.now, open.id);
  // `open` refers into the run read before the update, so this touches the day of the open entry's
  // old start.
  touch_day_of(ctx, open.start);
}

}  // namespace pendro
