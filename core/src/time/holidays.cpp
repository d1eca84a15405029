/*
 * Works out French public holidays from fixed dates and from offsets to Easter Sunday, and
 * classifies a day as work or off from the working weekdays, an optional alternating rest pattern,
 * holidays and the date's absence. Holidays are recomputed from kHolidays on each call. day_kind
 * applies its checks in a fixed order, and day_kind_of_date reads the settings and the date's
 * absence from the database before handing them to the pure day_kind.
 */
#include "time/holidays.h"

#include <date/date.h>

#include <algorithm>
#include <utility>

#include "time/dates.h"
#include "store/db.h"
#include "store/error.h"

namespace pendro {
namespace {

// Monday 2026-01-05 opens week 0 of the alternating rest pattern.
const std::int64_t kRestWeekZero = *parse_day_number("2026-01-05");

// ISO weekday 1 to 7; the second modulo keeps negative day numbers in 0 to 6. Day 0 gives 3 + 1 =
// 4, Thursday.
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

namespace {

// Day number of Easter Sunday of a Gregorian year (anonymous Gregorian algorithm).
std::int64_t easter_day(int year) {
  // For 2024: a = 10, h = 4, l = 5, m = 0 and n = 123, so month 123 / 31 = 3 and day 123 % 31 + 1
  // = 31, giving 31 March.
  int a = year % 19, b = year / 100, c = year % 100;
  int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  int h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4;
  int l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int n = h + l - 7 * m + 114;
  return date::sys_days{date::year{year} / (n / 31) / (n % 31 + 1)}.time_since_epoch().count();
}

// A holiday falls on a fixed month and day, or a number of days after Easter Sunday (month 0).
struct HolidayRule {
  // Month 0 marks a rule counted from Easter; day is then the number of days after Easter Sunday,
  // so Ascension is Easter plus 39.
  unsigned month;
  int day;
  const char* name;
};

// In this order: when Ascension falls on 1 or 8 May, the fixed-date holiday comes first.
constexpr HolidayRule kHolidays[] = {
    {1, 1, "Jour de l'An"},     {0, 1, "Lundi de Pâques"},     {5, 1, "Fête du Travail"},
    {5, 8, "Victoire 1945"},    {0, 39, "Ascension"},          {0, 50, "Lundi de Pentecôte"},
    {7, 14, "Fête nationale"},  {8, 15, "Assomption"},         {11, 1, "Toussaint"},
    {11, 11, "Armistice 1918"}, {12, 25, "Noël"},
};

std::int64_t rule_day(const HolidayRule& rule, int year, std::int64_t easter) {
  if (rule.month == 0) return easter + rule.day;
  return date::sys_days{date::year{year} / rule.month / static_cast<unsigned>(rule.day)}.time_since_epoch().count();
}

}  // namespace

std::string easter_sunday(int year) { return day_number_text(easter_day(year)); }

std::vector<PublicHoliday> public_holidays(int year) {
  const std::int64_t easter = easter_day(year);
  std::vector<std::pair<std::int64_t, const HolidayRule*>> days;
  for (const auto& rule : kHolidays) days.emplace_back(rule_day(rule, year, easter), &rule);
  // stable_sort keeps the kHolidays order among equal days, which puts a fixed-date holiday before
  // Ascension on a shared date.
  std::stable_sort(days.begin(), days.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<PublicHoliday> out;
  for (const auto& [day, rule] : days) out.push_back({day_number_text(day), rule->name});
  return out;
}

const char* holiday_name_of_day(std::int64_t day) {
  // Easter is computed for the day's own year, so each rule is tried only within that year.
  const int year = static_cast<int>(date::year_month_day{date::sys_days{date::days{day}}}.year());
  const std::int64_t easter = easter_day(year);
  for (const auto& rule : kHolidays) {
    // On a shared date the first matching rule in kHolidays wins, which is the fixed-date one.
    if (rule_day(rule, year, easter) == day) return rule.name;
  }
  return nullptr;
}

std::optional<std::string> holiday_name(std::string_view date) {
  auto day = parse_day_number(date);
  if (!day) return std::nullopt;
  if (const char* name = holiday_name_of_day(*day)) return name;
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
  // A rest weekday that is also a work day is off only in alternate weeks, chosen by comparing the
  // week's parity with rest->odd.
  if (rest && contains(rest->weekdays, weekday)) {
    if (!contains(work_days, weekday)) return DayKind{off(OffKind::rest)};
    // day - (weekday - 1) is the day's Monday, so the division is exact and counts whole weeks
    // from kRestWeekZero; before it the week is negative and % 2 gives -1, still read as odd.
    std::int64_t week = (day - (weekday - 1) - kRestWeekZero) / 7;
    bool odd_week = week % 2 != 0;
    if (odd_week == rest->odd) return DayKind{off(OffKind::rest)};
  } else if (!contains(work_days, weekday)) {
    return DayKind{off(OffKind::rest)};
  }

  // Rest is settled first: a rest day stays rest even when it is a holiday or has an absence.
  const char* holiday = holiday_name_of_day(day);
  auto absence = absences.end();
  if (!absences.empty()) {
    // The absence is matched by date text, so it is found only when its date is in canonical form.
    const std::string text = day_number_text(day);
    absence = std::find_if(absences.begin(), absences.end(), [&](const Absence& a) { return a.date == text; });
  }
  if (absence != absences.end()) {
    // A worked absence makes the day a work day, holiday or not.
    if (absence->kind == AbsenceKind::worked) return DayKind{};
    // A holiday outranks leave or recovery on the same date, and their minutes are dropped.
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
  // The date's absence is read with the date as both ends of the range, so at most that one row
  // comes back.
  auto work_days = parse_work_days(get_setting(db, "work_days"));
  auto rest = parse_rest_pattern(get_setting(db, "rest_pattern"));
  auto absences = absences_between(db, date, date);
  return day_kind(*day, work_days, rest, absences);
}

}  // namespace pendro
