// The running lot's uninterrupted run: its open entry and, going back, each earlier entry of the
// same lot that ends exactly at the local midnight where the next one starts. The settle step cuts
// a lot left running overnight into such pieces; the person still sees one stretch of work, so the
// idle time measured against it, and a stop or a break at an instant inside it, may reach back
// into an earlier night's piece.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "stopwatch/timeline.h"

namespace pendro {

class Db;
class LocalZone;
struct OpContext;

struct RunPiece {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;  // for the open entry: now
  bool operator==(const RunPiece&) const = default;
};

struct OpenRun {
  std::int64_t lot_id = 0;
  std::vector<RunPiece> pieces;  // oldest first; the last one is the open entry
  std::int64_t start() const { return pieces.front().start; }
  const RunPiece& open() const { return pieces.back(); }
};

// Which joins continue a run when walking back from an entry's start.
enum class RunJoin {
  midnight,  // only a piece ending at the local midnight where the next one starts
  any,       // also a restart of the same lot at the very instant it was stopped
};

// The same lot's non-removed pieces that end exactly where the next one starts, walking back from
// `start`; latest first.
std::vector<RunPiece> run_pieces_before(Db& db, const LocalZone& zone, std::int64_t lot_id, std::int64_t start,
                                        RunJoin join);

// None when no entry is open.
std::optional<OpenRun> open_run(const OpContext& ctx);

// The open run that has a piece starting at `piece_start` (what a notification about the run was
// posted for); nothing_running when nothing runs or another run does.
OpenRun open_run_holding(const OpContext& ctx, std::int64_t piece_start);

// Cuts closed pieces of a run (oldest first) at `at`: the piece with start < at <= end ends there,
// every later one goes, and each day touched is touched; the piece that held `at` is returned.
// empty_entry, before any change, when no piece holds it, naming `run_start` as the bound to pass.
RunPiece cut_run_at(const OpContext& ctx, std::span<const RunPiece> closed, std::int64_t at, std::int64_t run_start);

// Ends the open run at `at`: the piece that holds it ends there, every later piece (the open entry
// included) goes, and each day touched is touched. invalid_pause unless `at` lies after the run's
// start and before now.
StoppedLot stop_run_at(const OpContext& ctx, std::int64_t at);

// The time since `at` becomes a break while the lot goes on: the run is cut at `at` as by
// stop_run_at, but the open entry stays and starts again now, keeping its id, note, source, folder
// and countdown; the part of the open entry before `at`, when it holds `at`, is kept as a new
// closed entry without its note. Same refusals as stop_run_at.
void pause_run_at(const OpContext& ctx, std::int64_t at);

}  // namespace pendro
