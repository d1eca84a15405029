// Statistics over a period that ends today: totals, days, weeks, projects, tasks, weekday and
// hour histograms, the working rhythm, the longest streak and the best day; plus the leave days
// of the year and the recovery balance, which do not depend on the period.
//
// compute_stats, count_leave_days and compute_recovery_balance are pure; load_stats reads their
// rows inside the caller's transaction (after its settle step).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time/absences.h"
#include "time/holidays.h"
#include "store/settings.h"

namespace pendro {

class LocalZone;
struct OpContext;

enum class StatsRange { last_7_days, last_30_days, month, year, all };

// Exactly "7d", "30d", "month", "year" or "all".
std::optional<StatsRange> parse_stats_range(std::string_view text);
std::string_view stats_range_text(StatsRange range);

// A lot as the statistics see it: its project, parent and subtask. A lot without a task ID has no
// parent, so no label and no colour.
struct StatsLot {
  std::int64_t project_id = 0;
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> parent_label;
  std::optional<std::int64_t> parent_color;
  std::optional<std::string> subtask;
  std::optional<std::string> name;
};

// One non-removed entry; `end` is now for the open entry and never before `start`. Its lot is
// `StatsInput::lots[lot]`: a long history repeats a few hundred lots over thousands of entries.
struct StatsEntryRow {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::size_t lot = 0;
};

struct StatsProjectRow {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::int64_t> color;
  bool archived = false;
};

// Start and end (now for the open entry) of one non-removed entry.
struct StatsSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

struct StatsInput {
  std::vector<StatsLot> lots;
  std::vector<StatsEntryRow> entries;  // by start, then id
  std::vector<StatsProjectRow> projects;
  std::vector<int> work_days;
  std::optional<RestPattern> rest;
  std::vector<Absence> absences;  // from the previous period's first day to today
  const LocalZone* zone = nullptr;
  std::int64_t goal_minutes = 0;  // negative counts as 0 wherever a goal is used
  std::string today;
  std::optional<std::string> first_day;  // the earliest entry's date, for "all" only
  StatsRange range = StatsRange::last_7_days;
};

struct StatsDay {
  std::string date;
  int weekday = 1;
  bool worked = false;
  DayKind off;
  std::int64_t total = 0;
};

struct StatsWeek {
  std::string start;  // its Monday
  int number = 1;     // ISO 8601
  std::int64_t total = 0;
};

struct ProjectTotal {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::int64_t> color;
  bool archived = false;
  std::int64_t total = 0;
};

struct TaskTotal {
  std::int64_t project_id = 0;
  std::optional<std::string> parent_monday_id;
  std::optional<std::string> label;
  std::optional<std::string> subtask;  // only with a task ID
  std::optional<std::string> name;     // only without one: the lot's name, else its subtask's
  std::optional<std::int64_t> color;
  std::int64_t total = 0;
};

struct BestDay {
  std::string date;
  std::int64_t total = 0;
};

struct Stats {
  StatsRange range = StatsRange::last_7_days;
  std::string start;
  std::string end;
  std::int64_t total = 0;
  std::int64_t previous_total = 0;
  std::int64_t days_worked = 0;
  std::int64_t work_days = 0;
  std::int64_t average = 0;
  std::int64_t goal_minutes = 0;
  std::int64_t goal_days = 0;
  std::vector<StatsDay> days;
  std::vector<StatsWeek> weeks;
  std::vector<ProjectTotal> projects;  // largest first
  std::vector<TaskTotal> tasks;        // largest first, at most 8
  std::vector<std::int64_t> weekdays = std::vector<std::int64_t>(7, 0);
  std::vector<std::int64_t> hours = std::vector<std::int64_t>(24, 0);
  std::optional<std::int64_t> avg_start;  // seconds after local midnight
  std::optional<std::int64_t> avg_end;
  std::int64_t avg_pauses = 0;
  std::optional<BestDay> best_day;
  std::int64_t longest_streak = 0;
  double leave_days = 0;
  std::int64_t recovery_balance = 0;
  bool recovery_negative = false;
};

inline constexpr std::size_t kStatsTaskLimit = 8;

// The period's first day; "all" gives today (the caller puts the earliest entry's day instead).
std::string stats_period_start(StatsRange range, std::string_view today);
// The first day of the period of the same length that ends the day before the period starts.
std::string previous_period_start(StatsRange range, std::string_view today,
                                  const std::optional<std::string>& first_day);
// Everything but the leave days and the recovery balance.
Stats compute_stats(const StatsInput& input);
// Leave days of today's calendar year, partial leaves as a share of the daily goal (420 minutes
// when there is none). `absences` are all of them.
double count_leave_days(const std::vector<Absence>& absences, std::string_view today,
                        const std::vector<int>& work_days, const std::optional<RestPattern>& rest,
                        std::int64_t goal_minutes);
// Time worked on rest days and public holidays up to today, minus the recovery taken.
std::int64_t compute_recovery_balance(const std::vector<StatsSpan>& spans, const std::vector<Absence>& absences,
                                      std::string_view today, const std::vector<int>& work_days,
                                      const std::optional<RestPattern>& rest, std::int64_t goal_minutes,
                                      const LocalZone& zone);
// The whole record, leave days and recovery balance included.
Stats load_stats(const OpContext& ctx, StatsRange range);

}  // namespace pendro
