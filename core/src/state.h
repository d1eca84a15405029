// What the stopwatch is doing now (running, paused or idle), a day's worked seconds, and the lots
// used in the last seven days.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "entries.h"
#include "lots.h"

namespace pendro {

struct OpContext;

struct RunningState {
  LotDetails lot;
  std::int64_t since = 0;
  std::int64_t duration = 0;
  std::int64_t today_seconds = 0;  // all lots, today's local date
  std::optional<EntrySource> source;
  std::optional<std::string> workdir;
  std::optional<std::int64_t> until;
};

struct PausedState {
  LotDetails lot;
  std::int64_t since = 0;  // the end of the lot's newest entry
  std::int64_t duration = 0;
  std::optional<EntrySource> source;
  std::optional<std::string> workdir;
  TimerState remaining;
};

struct IdleState {};

using CurrentState = std::variant<IdleState, RunningState, PausedState>;

struct RecentLot {
  LotDetails lot;
  std::int64_t last_end = 0;
  std::int64_t today_total = 0;
  bool current = false;
};

inline constexpr std::int64_t kRecentWindowSeconds = 604800;

// An open entry always means running, whatever the paused lot says.
CurrentState current_state(const OpContext& ctx);
// Clipped to the date's bounds; the open entry counts up to now.
std::int64_t worked_seconds_of_day(const OpContext& ctx, std::string_view date);
enum class DayTotalKey { lot, project };
// worked_seconds_of_day per lot or per project; lots or projects without time are absent.
std::map<std::int64_t, std::int64_t> day_seconds_by(const OpContext& ctx, std::string_view date, DayTotalKey key);
// Latest end first; lots under an archived parent only when they are the current lot.
std::vector<RecentLot> recent_lots(const OpContext& ctx, std::int64_t limit);

}  // namespace pendro
