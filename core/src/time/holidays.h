// French public holidays and the kind of a day: work, or off (rest, holiday, leave, recovery).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/absences.h"
#include "store/settings.h"

namespace pendro {

struct OpContext;

struct PublicHoliday {
  std::string date;  // "%Y-%m-%d"
  std::string name;
  bool operator==(const PublicHoliday&) const = default;
};

// The 11 holidays of the year, by date; a fixed-date holiday comes first on a shared date.
std::vector<PublicHoliday> public_holidays(int year);
// Easter Sunday of a Gregorian year, as a date text.
std::string easter_sunday(int year);
// None for a date that is not a holiday (or not a date).
std::optional<std::string> holiday_name(std::string_view date);
// The same by day number (days since 1970-01-01); null when the day is not a holiday.
const char* holiday_name_of_day(std::int64_t day);

enum class OffKind { rest = 0, holiday = 1, leave = 2, recovery = 3 };
std::string_view off_kind_text(OffKind kind) noexcept;

struct OffDay {
  OffKind kind = OffKind::rest;
  std::optional<std::string> name;      // the holiday's name
  std::optional<std::int64_t> minutes;  // a partial leave or recovery
  bool operator==(const OffDay&) const = default;
};

struct DayKind {
  std::optional<OffDay> off;  // none: a work day
  bool is_work_day() const { return !off.has_value(); }
  bool operator==(const DayKind&) const = default;
};

// Pure. `day` counts days since 1970-01-01 (see parse_day_number); only the absence of that date
// counts in `absences`.
DayKind day_kind(std::int64_t day, const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
                 const std::vector<Absence>& absences);
// The same for a date text; invalid_date when it is not one.
DayKind day_kind(std::string_view date, const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
                 const std::vector<Absence>& absences);
// Reads work_days, rest_pattern and the date's absence.
DayKind day_kind_of_date(Db& db, std::string_view date);

}  // namespace pendro
