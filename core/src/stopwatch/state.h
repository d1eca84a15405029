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

#include "stopwatch/entries.h"
#include "stopwatch/lots.h"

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

// Today's worked seconds per lot, read on first use and kept: the status and the recent list of
// one snapshot both need them, and the day's entries are read once instead of twice.
class TodayLotSeconds {
 public:
  explicit TodayLotSeconds(const OpContext& ctx) : ctx_(ctx) {}
  const std::map<std::int64_t, std::int64_t>& by_lot();
  std::int64_t total();

 private:
  const OpContext& ctx_;
  std::optional<std::map<std::int64_t, std::int64_t>> by_lot_;
};

// An open entry always means running, whatever the paused lot says.
CurrentState current_state(const OpContext& ctx);
// The same, with the day's totals and the lots' details shared with the caller's other reads.
CurrentState current_state(const OpContext& ctx, TodayLotSeconds& today, LotDetailsReader& lots);
// The running or paused lot; none when idle.
std::optional<std::int64_t> current_lot_id(const CurrentState& state);
// Clipped to the date's bounds; the open entry counts up to now.
std::int64_t worked_seconds_of_day(const OpContext& ctx, std::string_view date);
enum class DayTotalKey { lot, project };
// worked_seconds_of_day per lot or per project; lots or projects without time are absent.
std::map<std::int64_t, std::int64_t> day_seconds_by(const OpContext& ctx, std::string_view date, DayTotalKey key);
// Latest end first; lots under an archived parent only when they are the current lot.
std::vector<RecentLot> recent_lots(const OpContext& ctx, std::int64_t limit);
// The same for a caller that already knows the current lot (current_lot_id of current_state).
std::vector<RecentLot> recent_lots(const OpContext& ctx, std::int64_t limit, std::optional<std::int64_t> current,
                                   TodayLotSeconds& today, LotDetailsReader& lots);

}  // namespace pendro
