// The two figures of the statistics that look at the whole history: leave days of the year and
// the recovery balance.
#include <algorithm>
#include <map>

#include "time/dates.h"
#include "reports/stats.h"
#include "reports/stats_kinds.h"

namespace pendro {

double count_leave_days(const std::vector<Absence>& absences, std::string_view today,
                        const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
                        std::int64_t goal_minutes) {
  const double day_minutes = goal_minutes > 0 ? static_cast<double>(goal_minutes) : 420.0;
  const std::string_view year = today.substr(0, 4);
  DayKindCache kinds(work_days, rest, absences);
  double count = 0;
  for (const auto& absence : absences) {
    if (absence.kind != AbsenceKind::leave || absence.date.substr(0, 4) != year) continue;
    auto day = parse_day_number(absence.date);
    if (!day) continue;
    const DayKind& kind = kinds.of(*day);
    // A leave on a rest day or a public holiday keeps that day's kind and costs nothing.
    if (kind.is_work_day() || kind.off->kind != OffKind::leave) continue;
    count += kind.off->minutes ? std::min(static_cast<double>(*kind.off->minutes) / day_minutes, 1.0) : 1.0;
  }
  return count;
}

std::int64_t compute_recovery_balance(const std::vector<StatsSpan>& spans, const std::vector<Absence>& absences,
                                      std::string_view today_text, const std::vector<int>& work_days,
                                      const std::optional<RestPattern>& rest, std::int64_t goal_minutes,
                                      const LocalZone& zone) {
  const std::int64_t today = *parse_day_number(today_text);
  DayKindCache kinds(work_days, rest, absences);

  // Time per day first, then each day's kind once: a long history has many entries a day.
  std::map<std::int64_t, std::int64_t> per_day;
  for (const auto& span : spans) {
    for_each_day_piece(zone, span.start, std::max(span.start, span.end),
                       [&](std::int64_t day, std::int64_t from, std::int64_t to) {
                         if (day <= today) per_day[day] += to - from;
                       });
  }
  std::int64_t earned = 0;
  for (const auto& [day, seconds] : per_day) {
    const DayKind& kind = kinds.of(day);
    bool counts = kind.is_work_day() ? holiday_name_of_day(day) != nullptr  // a public holiday marked as worked
                                     : kind.off->kind == OffKind::rest || kind.off->kind == OffKind::holiday;
    if (counts) earned += seconds;
  }

  std::int64_t taken = 0;
  for (const auto& absence : absences) {
    if (absence.kind != AbsenceKind::recovery) continue;
    auto day = parse_day_number(absence.date);
    if (!day || *day > today) continue;
    const DayKind& kind = kinds.of(*day);
    if (kind.is_work_day() || kind.off->kind != OffKind::recovery) continue;
    if (kind.off->minutes) {
      taken += *kind.off->minutes * 60;
    } else {
      taken += goal_minutes > 0 ? goal_minutes * 60 : 25200;
    }
  }
  return earned - taken;
}

}  // namespace pendro
