// The week report: the seven day reports of an ISO week merged into week lines, with each day's
// goal, kind, status and lots, the declared and still-to-declare days, and the week's summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stopwatch/entries.h"
#include "time/holidays.h"
#include "reports/report.h"

namespace pendro {

class Db;
struct OpContext;

// A day's rounded amount for one task ID; none for its time without task ID.
struct ParentSeconds {
  std::optional<std::string> monday_id;
  std::int64_t seconds = 0;
  bool operator==(const ParentSeconds&) const = default;
};

struct WeekDay {
  std::string date;
  int weekday = 1;      // 1 Monday … 7 Sunday
  bool worked = false;  // the day counts as one to work
  DayKind off;
  DayStatus status = DayStatus::open;
  std::int64_t total = 0;
  std::int64_t lines_total = 0;
  bool has_entries = false;
  std::int64_t goal = 0;  // seconds; part of the week's goal_total, not of the day's answer
  std::vector<ParentSeconds> parents;
  std::vector<ReportLine> lines;
  std::vector<std::pair<std::string, std::int64_t>> no_id;  // rounded
  std::vector<DayLotTotal> entries;
};

struct WeekLine {
  std::string monday_id;
  std::optional<std::string> label;
  std::optional<std::int64_t> color;
  std::vector<std::pair<std::string, std::int64_t>> subtasks;
  std::int64_t total = 0;
  bool operator==(const WeekLine&) const = default;
};

struct WeekReport {
  std::string start;  // Monday
  std::string end;    // Sunday
  std::string today;
  std::vector<WeekDay> days;
  std::int64_t goal_minutes = 0;
  std::int64_t goal_total = 0;  // seconds
  std::int64_t total = 0;
  std::vector<WeekLine> lines;
  std::vector<std::pair<std::string, std::int64_t>> no_id;
  std::int64_t no_id_total = 0;
  std::int64_t lines_total = 0;
  std::int64_t rounding_minutes = 0;
  std::vector<std::string> declared;
  std::vector<std::string> to_declare;
  std::string summary;
};

// Pure. Days Monday first, one kind per day (a missing kind counts as a work day). The days get no
// entries and the lines no colour: load_week_report adds them.
WeekReport build_week_report(const std::vector<DayReport>& days, std::string_view today,
                             const std::vector<DayKind>& kinds, std::int64_t goal_minutes,
                             std::int64_t rounding_minutes);
// The colour of some parent with that task ID, any project; none when none has one.
std::optional<std::int64_t> parent_color_by_task_id(Db& db, std::string_view task_id);
// The week holding `date` (today when none), in the caller's transaction after its settle step;
// invalid_date for a malformed date.
WeekReport load_week_report(const OpContext& ctx, const std::optional<std::string>& date);

}  // namespace pendro
