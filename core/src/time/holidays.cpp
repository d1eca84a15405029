#include "time/holidays.h"

#include <algorithm>
#include <cstdio>

#include "time/dates.h"
#include "store/db.h"
#include "store/error.h"

namespace pendro {
namespace {

std::string date_text(int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

// Monday 2026-01-05 opens week 0 of the alternating rest pattern.
const std::int64_t kRestWeekZero = *parse_day_number("2026-01-05");

int weekday_of(std::int64_t day) {
  // 1970-01-01 was a Thursday.
  std::int64_t index = ((day + 3) % 7 + 7) % 7;
  return static_cast<int>(index) + 1;
}

bool contains(const std::vector<int>& days, int weekday) {
  return std::find(days.begin(), days.end(), weekday) != days.end();
}

OffDay off(OffKind kind) { return OffDay{kind, std::nullopt, std::nullopt}; }

}  // namespace

std::string easter_sunday(int year) {
  int a = year % 19, b = year / 100, c = year % 100;
  int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  int h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4;
  int l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int n = h + l - 7 * m + 114;
  return date_text(year, n / 31, n % 31 + 1);
}

std::vector<PublicHoliday> public_holidays(int year) {
  std::string easter = easter_sunday(year);
  std::vector<PublicHoliday> days{
      {date_text(year, 1, 1), "Jour de l'An"},
      {add_days(easter, 1), "Lundi de Pâques"},
      {date_text(year, 5, 1), "Fête du Travail"},
      {date_text(year, 5, 8), "Victoire 1945"},
      {add_days(easter, 39), "Ascension"},
      {add_days(easter, 50), "Lundi de Pentecôte"},
      {date_text(year, 7, 14), "Fête nationale"},
      {date_text(year, 8, 15), "Assomption"},
      {date_text(year, 11, 1), "Toussaint"},
      {date_text(year, 11, 11), "Armistice 1918"},
      {date_text(year, 12, 25), "Noël"},
  };
  // Stable: when Ascension falls on 1 or 8 May, the fixed-date holiday keeps the first place.
  std::stable_sort(days.begin(), days.end(),
                   [](const PublicHoliday& x, const PublicHoliday& y) { return x.date < y.date; });
  return days;
}

std::optional<std::string> holiday_name(std::string_view date) {
  auto day = parse_day_number(date);
  if (!day) return std::nullopt;
  std::string text = day_number_text(*day);
  int year = std::stoi(text.substr(0, text.size() - 6));
  for (const auto& holiday : public_holidays(year)) {
    if (holiday.date == text) return holiday.name;
  }
  return std::nullopt;
}

std::string_view off_kind_text(OffKind kind) noexcept {
  switch (kind) {
    case OffKind::holiday: return "holiday";
    case OffKind::leave: return "leave";
    case OffKind::recovery: return "recovery";
    case OffKind::rest: break;
  }
  return "rest";
}

DayKind day_kind(std::int64_t day, const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
                 const std::vector<Absence>& absences) {
  int weekday = weekday_of(day);
  if (rest && contains(rest->weekdays, weekday)) {
    if (!contains(work_days, weekday)) return DayKind{off(OffKind::rest)};
    std::int64_t week = (day - (weekday - 1) - kRestWeekZero) / 7;
    bool odd_week = week % 2 != 0;
    if (odd_week == rest->odd) return DayKind{off(OffKind::rest)};
  } else if (!contains(work_days, weekday)) {
    return DayKind{off(OffKind::rest)};
  }

  std::string text = day_number_text(day);
  auto holiday = holiday_name(text);
  auto absence = std::find_if(absences.begin(), absences.end(), [&](const Absence& a) { return a.date == text; });
  if (absence != absences.end()) {
    if (absence->kind == AbsenceKind::worked) return DayKind{};
    if (holiday) return DayKind{OffDay{OffKind::holiday, holiday, std::nullopt}};
    OffKind kind = absence->kind == AbsenceKind::leave ? OffKind::leave : OffKind::recovery;
    return DayKind{OffDay{kind, std::nullopt, absence->minutes}};
  }
  if (holiday) return DayKind{OffDay{OffKind::holiday, holiday, std::nullopt}};
  return DayKind{};
}

DayKind day_kind(std::string_view date, const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
                 const std::vector<Absence>& absences) {
  auto day = parse_day_number(date);
  if (!day) throw CoreError(ErrorKind::invalid_date, std::string(date));
  return day_kind(*day, work_days, rest, absences);
}

DayKind day_kind_of_date(Db& db, std::string_view date) {
  auto day = parse_day_number(date);
  if (!day) throw CoreError(ErrorKind::invalid_date, std::string(date));
  auto work_days = parse_work_days(get_setting(db, "work_days"));
  auto rest = parse_rest_pattern(get_setting(db, "rest_pattern"));
  auto absences = absences_between(db, date, date);
  return day_kind(*day, work_days, rest, absences);
}

}  // namespace pendro
