// The reading half of the week report, in the caller's transaction.
#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "stopwatch/projects.h"
#include "store/settings.h"
#include "reports/week.h"

namespace pendro {

// query_opt_int keeps one row's colour; the query has no ORDER BY, so when several parents share
// the task ID, which one supplies the colour is not fixed.
std::optional<std::int64_t> parent_color_by_task_id(Db& db, std::string_view task_id) {
  return db.query_opt_int("SELECT color FROM parents WHERE monday_id = ?1", task_id);
}

WeekReport load_week_report(const OpContext& ctx, const std::optional<std::string>& date) {
  std::string day = date_or_today(ctx, date);
  std::string monday = *week_monday(day);
  std::vector<DayReport> reports;
  // Seven consecutive days from Monday, so index i matches weekday i + 1 in build_week_report.
  for (int i = 0; i < 7; ++i) reports.push_back(load_day_report(ctx, add_days(monday, i)));

  std::vector<int> work_days = parse_work_days(get_setting(ctx.db, "work_days"));
  std::optional<RestPattern> rest = parse_rest_pattern(get_setting(ctx.db, "rest_pattern"));
  std::int64_t goal = effective_daily_goal(ctx.db);
  std::string today = local_date_text(ctx.zone, ctx.now);
  std::string sunday = add_days(monday, 6);
  // Only the week's absences are read; they are all day_kind needs for these seven dates.
  std::vector<Absence> absences = absences_between(ctx.db, monday, sunday);
  std::vector<DayKind> kinds;
  for (const auto& report : reports) kinds.push_back(day_kind(report.date, work_days, rest, absences));
  std::int64_t rounding = read_rounding_minutes(ctx.db);

  WeekReport week = build_week_report(reports, today, kinds, goal, rounding);
  // Entries and colours are filled in after the pure build, one query per day and per line.
  for (auto& weekday : week.days) weekday.entries = day_entries(ctx, weekday.date);
  for (auto& line : week.lines) line.color = parent_color_by_task_id(ctx.db, line.monday_id);
  return week;
}

}  // namespace pendro
