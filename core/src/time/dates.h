// Local dates, the bounds of a local day and the midnights between instants, from zone offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pendro {

class LocalZone;
struct OpContext;

struct DayPiece {
  std::string date;
  std::int64_t from;
  std::int64_t to;
  bool operator==(const DayPiece&) const = default;
};

// The latest instant accepted from the page or a notification: 2100-01-01T00:00:00Z.
inline constexpr std::int64_t kLatestInstant = 4102444800;
// Instants from outside are brought into [0, kLatestInstant] before any check.
std::int64_t clamp_instant(std::int64_t instant);

// Days since 1970-01-01 of the instant's local date.
std::int64_t local_day_number(const LocalZone& zone, std::int64_t instant);
// The date text of a day number, and back (nullopt for a text that is not a real date).
std::string day_number_text(std::int64_t day);
std::optional<std::int64_t> parse_day_number(std::string_view text);

std::string local_date_text(const LocalZone& zone, std::int64_t instant);
// First instant of local day `day` (and the earliest whose day is `day` or later).
std::int64_t local_day_start(const LocalZone& zone, std::int64_t day);
// [start of the day, start of the next day); invalid_date for an unreadable text.
std::pair<std::int64_t, std::int64_t> local_day_bounds(const LocalZone& zone, std::string_view date);
std::int64_t next_local_midnight(const LocalZone& zone, std::int64_t instant);
std::vector<std::int64_t> local_midnights(const LocalZone& zone, std::int64_t from, std::int64_t to);
std::vector<DayPiece> split_by_local_day(const LocalZone& zone, std::int64_t from, std::int64_t to);
std::optional<std::string> week_monday(std::string_view date);
// "9 h 05": the local clock time used in every message.
std::string format_hhmm(const LocalZone& zone, std::int64_t instant);
// The canonical "%Y-%m-%d" of a real date, or invalid_date carrying the text as received.
std::string check_date_text(std::string_view text);
std::string date_or_today(const OpContext& ctx, const std::optional<std::string>& text);
// The date `days` days after `date` (both canonical texts).
std::string add_days(std::string_view date, std::int64_t days);
// ISO weekday of a date text: 1 Monday … 7 Sunday.
int iso_weekday(std::string_view date);

}  // namespace pendro
