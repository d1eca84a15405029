/*
 * Converts between instants (seconds since 1970-01-01 UTC), local day numbers and canonical date
 * texts, using the zone's UTC offset at each instant. Day boundaries are found by binary search
 * over instants rather than by subtracting one offset, since the offset can change inside the
 * searched window; local_day_start, next_local_midnight and local_midnights all go through
 * first_instant_of_day_at_least. The functions that take a date text throw invalid_date when it is
 * not a real date.
 */
#include "time/dates.h"

#include <date/date.h>

#include <algorithm>
#include <cstdio>

#include "store/context.h"
#include "store/error.h"
#include "time/zone.h"

namespace pendro {
namespace {

constexpr std::int64_t kDay = 86400;

// Rounds toward negative infinity, unlike plain division: floor_div(-1, 86400) is -1, so one
// second before the epoch falls on day -1, not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Earliest instant in [lo, hi) whose local day number is above `limit` - 1, i.e. >= limit.
std::int64_t first_instant_of_day_at_least(const LocalZone& zone, std::int64_t lo, std::int64_t hi,
                                           std::int64_t limit) {
  // The search relies on local_day_number not decreasing as instants grow within [lo, hi); when no
  // instant reaches limit, hi is returned.
  while (lo < hi) {
    std::int64_t mid = lo + (hi - lo) / 2;
    if (local_day_number(zone, mid) < limit) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

std::int64_t clamp_instant(std::int64_t instant) { return std::clamp<std::int64_t>(instant, 0, kLatestInstant); }

std::int64_t local_day_number(const LocalZone& zone, std::int64_t instant) {
  // With an offset of +3600, the instant 82800 (23:00 UTC) is local 86400, which is day 1.
  return floor_div(instant + zone.utc_offset(instant), kDay);
}

std::string day_number_text(std::int64_t day) {
  // Written by hand: the statistics and exports write thousands of dates, and snprintf cost more
  // than the rest of the work on each.
  date::year_month_day ymd{date::sys_days{date::days{day}}};
  int year = static_cast<int>(ymd.year());
  // Years outside 0 to 9999 do not fit four fixed digits, so snprintf writes them, with the sign
  // of a negative year.
  if (year < 0 || year > 9999) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", year, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buffer;
  }
  const auto month = static_cast<unsigned>(ymd.month());
  const auto mday = static_cast<unsigned>(ymd.day());
  // Starts as ten dashes, so positions 4 and 7 already hold the separators.
  std::string out(10, '-');
  out[0] = static_cast<char>('0' + year / 1000);
  out[1] = static_cast<char>('0' + year / 100 % 10);
  out[2] = static_cast<char>('0' + year / 10 % 10);
  out[3] = static_cast<char>('0' + year % 10);
  out[5] = static_cast<char>('0' + month / 10);
  out[6] = static_cast<char>('0' + month % 10);
  out[8] = static_cast<char>('0' + mday / 10);
  out[9] = static_cast<char>('0' + mday % 10);
  return out;
}

std::optional<std::int64_t> parse_day_number(std::string_view text) {
  // Canonical "YYYY-MM-DD" only: four-digit year, two-digit month and day.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  auto y = digits(0, 4);
  auto m = digits(5, 2);
  auto d = digits(8, 2);
  if (!y || !m || !d) return std::nullopt;
  date::year_month_day ymd{date::year{*y}, date::month{static_cast<unsigned>(*m)},
                           date::day{static_cast<unsigned>(*d)}};
  // ok() rejects an impossible date such as 2023-02-29 or month 13, which the digit checks alone
  // let through.
  if (!ymd.ok()) return std::nullopt;
  // Days since 1970-01-01: "1970-01-02" gives 1.
  return date::sys_days{ymd}.time_since_epoch().count();
}

std::string local_date_text(const LocalZone& zone, std::int64_t instant) {
  return day_number_text(local_day_number(zone, instant));
}

std::int64_t local_day_start(const LocalZone& zone, std::int64_t day) {
  // The window spans 15 hours either side of the day's UTC midnight, which holds the local
  // midnight for any offset from -15 to +15 hours.
  return first_instant_of_day_at_least(zone, day * kDay - 54000, day * kDay + 54000, day);
}

std::pair<std::int64_t, std::int64_t> local_day_bounds(const LocalZone& zone, std::string_view date) {
  auto day = parse_day_number(date);
  if (!day) throw CoreError(ErrorKind::invalid_date, std::string(date));
  return {local_day_start(zone, *day), local_day_start(zone, *day + 1)};
}

std::int64_t next_local_midnight(const LocalZone& zone, std::int64_t instant) {
  std::int64_t e = local_day_number(zone, instant);
  // The next local midnight lies at UTC (e + 1) * kDay minus the offset; for offsets from -15 to
  // +15 hours that is between e * kDay + 32400 and e * kDay + 140400, the searched window.
  return first_instant_of_day_at_least(zone, e * kDay + 32400, e * kDay + 140400, e + 1);
}

std::vector<std::int64_t> local_midnights(const LocalZone& zone, std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> out;
  // An empty or reversed interval gives no midnights.
  if (from >= to) return out;
  std::int64_t e = local_day_number(zone, from);
  for (;;) {
    std::int64_t m = first_instant_of_day_at_least(zone, e * kDay + 32400, e * kDay + 140400, e + 1);
    // A midnight equal to to is kept; the loop stops at the first one past it.
    if (m > to) break;
    out.push_back(m);
    ++e;
  }
  return out;
}

std::vector<DayPiece> split_by_local_day(const LocalZone& zone, std::int64_t from, std::int64_t to) {
  std::vector<DayPiece> out;
  while (from < to) {
    std::int64_t m = next_local_midnight(zone, from);
    // Each piece ends at the next local midnight or at to, so the pieces are contiguous and cover
    // [from, to); an instant exactly at midnight starts a new piece.
    std::int64_t end = m < to ? m : to;
    out.push_back({local_date_text(zone, from), from, end});
    from = end;
  }
  return out;
}

std::optional<std::string> week_monday(std::string_view date) {
  auto day = parse_day_number(date);
  if (!day) return std::nullopt;
  date::weekday wd{date::sys_days{date::days{*day}}};
  // iso_encoding is 1 for Monday to 7 for Sunday, so going back one less than it lands on Monday:
  // a Wednesday (3) goes back 2 days.
  return day_number_text(*day - static_cast<std::int64_t>(wd.iso_encoding() - 1));
}

std::string format_hhmm(const LocalZone& zone, std::int64_t instant) {
  // Before the epoch the remainder is negative, so adding one day brings it into 0 to 86399.
  std::int64_t s = (instant + zone.utc_offset(instant)) % kDay;
  if (s < 0) s += kDay;
  char buffer[16];
  // A local time of 32700 seconds gives "9 h 05".
  std::snprintf(buffer, sizeof buffer, "%d h %02d", static_cast<int>(s / 3600), static_cast<int>((s % 3600) / 60));
  return buffer;
}

std::string check_date_text(std::string_view text) {
  auto day = parse_day_number(text);
  if (!day) throw CoreError(ErrorKind::invalid_date, std::string(text));
  // parse_day_number accepts only canonical text, so writing the day number back returns the same
  // text.
  return day_number_text(*day);
}

std::string date_or_today(const OpContext& ctx, const std::optional<std::string>& text) {
  if (text) return check_date_text(*text);
  // Without a date, the result is the local date of ctx.now in ctx.zone.
  return local_date_text(ctx.zone, ctx.now);
}

std::string add_days(std::string_view date, std::int64_t days) {
  auto day = parse_day_number(date);
  if (!day) throw CoreError(ErrorKind::invalid_date, std::string(date));
  return day_number_text(*day + days);
}

int iso_weekday(std::string_view date) {
  auto day = parse_day_number(date);
  if (!day) throw CoreError(ErrorKind::invalid_date, std::string(date));
  return static_cast<int>(date::weekday{date::sys_days{date::days{*day}}}.iso_encoding());
}

}  // namespace pendro
