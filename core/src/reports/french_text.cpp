/*
 * Turns date texts into French report wording. date_parts parses a text with parse_day_number,
 * treats the number as a day count for sys_days, and splits it into year, month, day and ISO
 * weekday; the formatters then look the names up in kWeekdaysFr and kMonthsFr. Each formatter
 * falls back to the raw text when a date does not parse, so none of them throws on bad input.
 */
#include "reports/french_text.h"

#include <date/date.h>

#include <optional>

#include "time/dates.h"

namespace pendro {
namespace {

struct DateParts {
  int year;
  unsigned month;  // 1-12
  unsigned day;
  int weekday;     // 1 Monday … 7 Sunday
};

std::optional<DateParts> date_parts(std::string_view text) {
  auto number = parse_day_number(text);
  if (!number) return std::nullopt;
  date::sys_days days{date::days{*number}};
  date::year_month_day ymd{days};
  date::weekday wd{days};
  // iso_encoding gives 1 for Monday through 7 for Sunday, so weekday - 1 indexes the Monday-first
  // kWeekdaysFr directly.
  return DateParts{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                   static_cast<unsigned>(ymd.day()), static_cast<int>(wd.iso_encoding())};
}

std::string weekday_name(const DateParts& p) { return std::string(kWeekdaysFr[p.weekday - 1]); }
std::string month_name(const DateParts& p) { return std::string(kMonthsFr[p.month - 1]); }

}  // namespace

// Integer division drops the seconds. For example, 27 030 s gives 7 h and 30 min, so "7 h 30", and
// 65 s gives "0 h 01".
std::string format_duration_hm(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  std::int64_t hours = seconds / 3600;
  std::int64_t minutes = seconds % 3600 / 60;
  std::string out = std::to_string(hours) + " h ";
  if (minutes < 10) out += '0';
  out += std::to_string(minutes);
  return out;
}

std::string format_long_date(std::string_view date) {
  auto p = date_parts(date);
  if (!p) return std::string(date);
  return weekday_name(*p) + " " + std::to_string(p->day) + " " + month_name(*p) + " " + std::to_string(p->year);
}

std::string format_week_span(std::string_view monday, std::string_view sunday) {
  auto a = date_parts(monday);
  auto b = date_parts(sunday);
  if (!a || !b) return std::string(monday) + " au " + std::string(sunday);
  // For example, 2025-12-29 to 2026-01-04 differ in year and give "lundi 29 décembre 2025 au
  // dimanche 4 janvier 2026". Two dates in the same month give only "lundi 5 au …".
  std::string first = weekday_name(*a) + " " + std::to_string(a->day);
  // Appended piece by piece: GCC 12 sees a false overlap in a string put in front of another.
  if (a->year != b->year) {
    first.append(" ").append(month_name(*a)).append(" ").append(std::to_string(a->year));
  } else if (a->month != b->month) {
    first.append(" ").append(month_name(*a));
  }
  return first + " au " + format_long_date(sunday);
}

std::string format_day_list(const std::vector<std::string>& dates) {
  std::string out;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const std::string& text = dates[i];
    if (i > 0) out += ", ";
    auto p = date_parts(text);
    // A text that does not parse is copied as it is, still separated by ", ".
    if (!p) {
      out += text;
      continue;
    }
    // The first three letters: every weekday name is plain ASCII there.
    out += weekday_name(*p).substr(0, 3) + ". " + std::to_string(p->day);
  }
  return out;
}

}  // namespace pendro
