/*
 * Wraps each stopwatch action in settled_transaction, which supplies the OpContext every lambda
 * works through. The public entry points clamp incoming instants first, then run start_lot,
 * stop_open_entry and the lot lookups inside one transaction, so a thrown CoreError leaves the
 * database unchanged. The paused lot lives in paused_lot_id of the state row. pause_lot sets it,
 * resume_lot and stop_open_lot clear it, and stop_active_lot clears it when nothing is open.
 */
#include "stopwatch/lot_actions.h"

#include <algorithm>
#include <string>

#include "store/context.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/projects.h"
#include "stopwatch/settle.h"
#include "stopwatch/settled_transaction.h"

namespace pendro {
namespace {

// BEGIN IMMEDIATE, now once, the settle step, the operation, COMMIT; any failure rolls back.
template <class F>
auto in_transaction(Db& db, const ActionClock& clock, F&& op) {
  return settled_transaction(db, clock.zone, clock.now, std::forward<F>(op));
}

std::optional<std::int64_t> clamp_opt(std::optional<std::int64_t> instant) {
  if (!instant) return std::nullopt;
  return clamp_instant(*instant);
}

// The start instant comes in separately: switch_lot passes an already-resolved instant, and
// start_from_request passes the clamped request value or none. Every start made here is manual.
StartLotRequest manual_start(const StartRequest& request, std::optional<std::int64_t> at) {
  StartLotRequest start;
  start.at = at;
  start.until = clamp_opt(request.until);
  start.lot = request.lot;
  start.source = EntrySource::manual;
  return start;
}

OpenEntry require_open_entry(Db& db) {
  auto open = open_entry(db);
  if (!open) throw CoreError(ErrorKind::nothing_running);
  return *open;
}

}  // namespace

StartedLot start_from_request(Db& db, const ActionClock& clock, const StartRequest& request) {
  // Instants are clamped before the transaction begins, so the lambda sees only clamped values.
  auto at = clamp_opt(request.at);
  return in_transaction(db, clock, [&](const OpContext& ctx) { return start_lot(ctx, manual_start(request, at)); });
}

SwitchResult switch_lot(Db& db, const ActionClock& clock, const StartRequest& request) {
  auto at = clamp_opt(request.at);
  return in_transaction(db, clock, [&](const OpContext& ctx) {
    LotInput cleaned = check_lot_input(request.lot);
    std::int64_t start = at.value_or(ctx.now);
    std::optional<StoppedLot> stopped;
    if (auto open = open_entry(db)) {
      // The lot is resolved with the project looked up for no working folder, and the result is
      // used only to compare it with the running lot.
      std::int64_t project = project_for_workdir(db, std::nullopt);
      std::int64_t lot_id = resolve_lot(ctx, project, cleaned, EntrySource::manual);
      // Throwing here rolls back any parent, subtask or lot rows that resolve_lot just created.
      if (lot_id == open->lot_id) throw CoreError(ErrorKind::same_lot, lot_label(lot_details(db, lot_id)));
      // The stop and the new start share one instant: at when given, otherwise now.
      stopped = stop_open_entry(ctx, at);
    }
    StartedLot started = start_lot(ctx, manual_start(request, start));
    return SwitchResult{std::move(stopped), std::move(started)};
  });
}

StoppedLot pause_lot(Db& db, const ActionClock& clock) {
  return in_transaction(db, clock, [&](const OpContext& ctx) {
    StoppedLot stopped = stop_open_entry(ctx);
    // The lot just stopped becomes the paused lot of the state row.
    db.run("UPDATE state SET paused_lot_id = ?1 WHERE id = 1", stopped.lot.id);
    return stopped;
  });
}

StoppedLot stop_active_lot(Db& db, const ActionClock& clock, std::optional<std::int64_t> at) {
  return in_transaction(db, clock, [&](const OpContext& ctx) {
    // Running takes precedence, so a paused lot is only looked at when no entry is open.
    if (open_entry(db)) return stop_open_lot(ctx, at);
    auto paused = read_paused_lot(db);
    if (!paused) throw CoreError(ErrorKind::nothing_running);
    clear_paused_lot(db);
    auto last = last_entry_of_lot(db, *paused);
    // Rolling back keeps the pause recorded.
    if (!last) throw CoreError(ErrorKind::nothing_running);
    // The reported duration is the last entry's length, or 0 when that entry has no end.
    std::int64_t duration = last->end ? *last->end - last->start : 0;
    return StoppedLot{lot_details(db, *paused), *last, duration};
  });
}

StartedLot resume_lot(Db& db, const ActionClock& clock) {
  return in_transaction(db, clock, [&](const OpContext& ctx) {
    auto paused = read_paused_lot(db);
    if (!paused) throw CoreError(ErrorKind::nothing_to_resume);
    // Refuses the resume when a closed entry ends after now, before anything is written.
    next_entry_after(ctx, ctx.now);
    std::optional<EntrySource> source;
    std::optional<std::string> workdir;
    std::optional<std::int64_t> until;
    if (auto last = last_entry_of_lot(db, *paused)) {
      source = last->source;
      workdir = last->workdir;
      // The time that was left at the pause starts again from now.
      if (TimerState left = timer_remaining(db, ctx.now, *last)) until = ctx.now + *left;
    }
    // The new entry takes the last entry's source and folder, and ring_sent_at starts empty. For
    // example, a countdown to 11:00 on an entry paused at 10:40 leaves 1200 s, so resuming at
    // 14:00 sets until to 14:20.
    std::int64_t id = insert_open_entry(db, *paused, ctx.now, workdir, source, until, std::nullopt);
    clear_paused_lot(db);
    touch_day_of(ctx, ctx.now);
    return StartedLot{lot_details(db, *paused), entry_by_id(db, id)};
  });
}

StoppedLot stop_open_lot(const OpContext& ctx, std::optional<std::int64_t> at) {
  StoppedLot stopped = stop_open_entry(ctx, at);
  clear_paused_lot(ctx.db);
  return stopped;
}

std::int64_t extend_open_timer(const OpContext& ctx, std::int64_t minutes) {
  // The range is checked before the open entry is read, so a bad value fails even when nothing
  // runs.
  if (minutes < 1 || minutes > 1440) {
    throw CoreError(ErrorKind::invalid_timer,
                    "la prolongation vaut de 1 à 1440 minutes (reçu " + std::to_string(minutes) + ")");
  }
  OpenEntry open = require_open_entry(ctx.db);
  auto until = entry_timer(ctx.db, open.id).until;
  if (!until) throw CoreError(ErrorKind::no_timer);
  // A countdown already past is extended from now: until 10:00, now 10:05 and 15 minutes give
  // 10:20. A countdown still running is pushed from its own end.
  std::int64_t end = std::max(*until, ctx.now) + 60 * minutes;
  // ring_sent_at is cleared together with setting the new end.
  ctx.db.run("UPDATE entries SET until = ?1, ring_sent_at = NULL WHERE id = ?2", end, open.id);
  return end;
}

void clear_open_timer(const OpContext& ctx) {
  OpenEntry open = require_open_entry(ctx.db);
  if (!entry_timer(ctx.db, open.id).until) throw CoreError(ErrorKind::no_timer);
  ctx.db.run("UPDATE entries SET until = NULL, ring_sent_at = NULL WHERE id = ?1", open.id);
}

std::int64_t extend_timer(Db& db, const ActionClock& clock, std::int64_t minutes) {
  return in_transaction(db, clock, [&](const OpContext& ctx) { return extend_open_timer(ctx, minutes); });
}

void clear_timer(Db& db, const ActionClock& clock) {
  in_transaction(db, clock, [&](const OpContext& ctx) { clear_open_timer(ctx); });
}

void set_current_project(Db& db, const ActionClock& clock, std::int64_t project_id) {
  in_transaction(db, clock, [&](const OpContext& ctx) {
    ProjectInfo project = project_by_id(ctx, project_id);
    // An archived project is refused. The setting is stored as decimal text and replaces any
    // earlier value.
    if (project.archived) throw CoreError(ErrorKind::invalid_project, "ce projet est archivé : rétablis-le d'abord");
    db.run("INSERT INTO settings (key, value) VALUES ('current_project', ?1) "
           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
           std::to_string(project_id));
  });
}

}  // namespace pendro
