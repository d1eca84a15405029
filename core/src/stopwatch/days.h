// Days: their status, their totals per task and line, and the touch every change to a day's
// entries must make.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pendro {

class Db;
struct OpContext;

enum class DayStatus { open, closed, declared, to_redeclare };

std::string_view day_status_text(DayStatus status) noexcept;
// Any text but "closed", "declared" and "to_redeclare" is open.
DayStatus parse_day_status(std::string_view text) noexcept;

// Seconds per parent key (task ID, or "sans ID") and line key; both maps in byte order.
using DayTotals = std::map<std::string, std::map<std::string, std::int64_t>>;

inline constexpr std::string_view kNoTaskId = "sans ID";

struct DayInfo {
  std::string date;
  DayStatus status = DayStatus::open;
  std::optional<std::int64_t> closed_at;
  std::optional<std::int64_t> declared_at;
  DayTotals totals;  // computed afresh, not the stored text
};

// A date without a row is open.
DayStatus day_status(Db& db, std::string_view date);
// The non-removed entries starting in the date; the open one counts until ctx.now.
DayTotals compute_day_totals(const OpContext& ctx, std::string_view date);
// Compact JSON, keys in byte order, non-ASCII kept as UTF-8: {"1234":{"Front":3600}}.
std::string day_totals_json(const DayTotals& totals);
// After any change to the date's entries: a closed day's totals follow, a declared day is to be
// declared again.
void touch_day(const OpContext& ctx, std::string_view date);
// touch_day for the local date of the instant.
void touch_day_of(const OpContext& ctx, std::int64_t instant);
// Drops the day's planned pauses and stores it closed at ctx.now with its totals.
void mark_day_closed(const OpContext& ctx, std::string_view date);
DayInfo day_info(const OpContext& ctx, std::string_view date);

}  // namespace pendro
