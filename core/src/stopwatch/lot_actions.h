// The stopwatch's write transactions: start, switch, pause, stop, resume, extend or clear the
// countdown, and choose the current project. Each runs one whole "BEGIN IMMEDIATE" transaction on
// the caller's connection (settle step first, now read once) and throws CoreError on failure, with
// everything rolled back. The commands, the tray, the notifications and the chords share them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "stopwatch/lots.h"
#include "stopwatch/timeline.h"

namespace pendro {

class Db;
class LocalZone;
struct OpContext;

// Where a transaction takes its zone and its one "now" from.
struct ActionClock {
  const LocalZone& zone;
  std::function<std::int64_t()> now;
};

// What a start or a switch names: the lot's five texts, the start instant and the countdown's end.
struct StartRequest {
  LotInput lot;
  std::optional<std::int64_t> at;
  std::optional<std::int64_t> until;
  bool operator==(const StartRequest&) const = default;
};

struct SwitchResult {
  std::optional<StoppedLot> stopped;  // none when nothing was running
  StartedLot started;
};

StartedLot start_from_request(Db& db, const ActionClock& clock, const StartRequest& request);
// Stops the running lot and starts the requested one at the same instant, in one transaction;
// same_lot when the request names the running lot.
SwitchResult switch_lot(Db& db, const ActionClock& clock, const StartRequest& request);
StoppedLot pause_lot(Db& db, const ActionClock& clock);
// Running: ends the open entry at `at` (or now). Paused: ends the pause; `at` plays no part.
StoppedLot stop_active_lot(Db& db, const ActionClock& clock, std::optional<std::int64_t> at = std::nullopt);
// A new entry of the paused lot whose countdown keeps the time that was left.
StartedLot resume_lot(Db& db, const ActionClock& clock);
// The new chosen end.
std::int64_t extend_timer(Db& db, const ActionClock& clock, std::int64_t minutes);
void clear_timer(Db& db, const ActionClock& clock);
// The same two inside the caller's transaction, after its settle step.
std::int64_t extend_open_timer(const OpContext& ctx, std::int64_t minutes);
void clear_open_timer(const OpContext& ctx);
// Inside the caller's transaction: ends the open entry at `at` (or now) and forgets any paused lot.
StoppedLot stop_open_lot(const OpContext& ctx, std::optional<std::int64_t> at = std::nullopt);
void set_current_project(Db& db, const ActionClock& clock, std::int64_t project_id);

}  // namespace pendro
