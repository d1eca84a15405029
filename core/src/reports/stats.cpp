/*
 * Computes the statistics of a period ending today. Each entry is cut into pieces per local day
 * with for_each_day_piece. Pieces before the period go to the previous period's total, and pieces
 * inside it go to the day's spans, the hour-of-day histogram, the project totals and the task
 * totals. A second pass walks every day of the period in order for weekly and weekday totals,
 * streaks, goal days, the best day and average start, end and pauses. Project and task totals are
 * then sorted by time and the task list is cut to kStatsTaskLimit.
 */
#include "reports/stats.h"

#include <date/date.h>
#include <date/iso_week.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <unordered_map>

#include "time/dates.h"
#include "reports/stats_kinds.h"
#include "text/unicode.h"
#include "time/zone.h"

namespace pendro {
namespace {

// The result stays in [0, b) for a positive b. For example, floor_mod(-3600, 86400) = 82800, so a
// time before the epoch still falls in the right hour.
std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return ((a % b) + b) % b; }

// Expects a text that parses as a date: the optional is dereferenced without a check.
std::int64_t day_of(std::string_view text) { return *parse_day_number(text); }

int iso_week_number(std::int64_t day) {
  iso_week::year_weeknum_weekday iso{date::sys_days{date::days{day}}};
  return static_cast<int>(static_cast<unsigned>(iso.weeknum()));
}

bool has_text(const std::optional<std::string>& text) {
  return text && !is_blank(*text);
}

// How much a day counts towards the goal, and whether it is one to work.
struct DayGoal {
  bool worked = false;
  std::int64_t seconds = 0;
};

// Examples with a goal of 420 min: a work day counts 25 200 s; a 240 min leave is a day to work
// counting 180 min; a leave of 420 min or more counts neither. With no positive goal, a partial
// leave is a day to work worth 0. Other off days, and leave without minutes, are not days to work.
DayGoal stats_day_goal(const DayKind& kind, std::int64_t goal_minutes) {
  if (kind.is_work_day()) return {true, std::max<std::int64_t>(goal_minutes, 0) * 60};
  const OffDay& off = *kind.off;
  if ((off.kind == OffKind::leave || off.kind == OffKind::recovery) && off.minutes) {
    std::int64_t m = *off.minutes;
    if (goal_minutes > 0) return {m < goal_minutes, m < goal_minutes ? (goal_minutes - m) * 60 : 0};
    return {true, 0};
  }
  return {false, 0};
}

void add_hours(std::vector<std::int64_t>& hours, const LocalZone& zone, std::int64_t from, std::int64_t to) {
  // Splits [from, to) at each local hour boundary and asks for the offset again at each step. For
  // example, at offset +3600, 10:40 UTC is local 11:40; next is 11:00 UTC, so 20 min go to hour
  // 11.
  for (std::int64_t t = from; t < to;) {
    std::int64_t local = t + zone.utc_offset(t);
    std::int64_t index = floor_mod(local, 86400) / 3600;
    std::int64_t next = t - floor_mod(local, 3600) + 3600;
    hours[index] += std::min(next, to) - t;
    t = next;
  }
}

void add_project(std::vector<ProjectTotal>& totals, const std::vector<StatsProjectRow>& rows, std::int64_t id,
                 std::int64_t seconds) {
  for (auto& total : totals) {
    if (total.id == id) {
      total.total += seconds;
      return;
    }
  }
  ProjectTotal total{id, "", std::nullopt, false, seconds};
  for (const auto& row : rows) {
    if (row.id == id) {
      total.name = row.name;
      total.color = row.color;
      total.archived = row.archived;
      break;
    }
  }
  totals.push_back(std::move(total));
}

// Task totals in first-seen order. Each lot's task is looked up once, through an index: a long
// history meets hundreds of tasks.
class TaskTotals {
 public:
  TaskTotals(std::vector<TaskTotal>& totals, const std::vector<StatsLot>& lots)
      : totals_(totals), lots_(lots), task_of_lot_(lots.size(), kNone) {}

  // task_of_lot_ caches each lot's task index, so the key is built and hashed once per lot rather
  // than once per piece.
  void add(std::size_t lot_index, std::int64_t seconds) {
    const StatsLot& lot = lots_[lot_index];
    std::size_t& task = task_of_lot_[lot_index];
    bool appended = false;
    if (task == kNone) std::tie(task, appended) = find_or_append(lot);
    TaskTotal& total = totals_[task];
    total.total += seconds;
    // A task met again takes the first label it is given; a new one only a label with text.
    if (!appended && !total.label && lot.parent_label) total.label = lot.parent_label;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::pair<std::size_t, bool> find_or_append(const StatsLot& lot) {
    // A task is its project plus either the parent ID and subtask, or, without a parent, the lot's
    // name else its subtask. try_emplace claims the next index only when the key is new.
    TaskTotal key;
    key.project_id = lot.project_id;
    if (lot.parent_monday_id) {
      key.parent_monday_id = lot.parent_monday_id;
      key.subtask = lot.subtask;
    } else {
      key.name = lot.name ? lot.name : lot.subtask;
    }
    auto [it, inserted] = index_.try_emplace(index_key(key), totals_.size());
    if (inserted) {
      key.label = has_text(lot.parent_label) ? lot.parent_label : std::nullopt;
      key.color = lot.parent_color;
      key.total = 0;
      totals_.push_back(std::move(key));
    }
    return {it->second, inserted};
  }

  // Each part tagged by presence, then length-prefixed, so no two keys collide.
  static std::string index_key(const TaskTotal& key) {
    std::string out = std::to_string(key.project_id);
    for (const auto* part : {&key.parent_monday_id, &key.subtask, &key.name}) {
      if (*part) {
        out += '|' + std::to_string((*part)->size()) + ':' + **part;
      } else {
        out += '-';
      }
    }
    return out;
  }

  std::vector<TaskTotal>& totals_;
  const std::vector<StatsLot>& lots_;
  // Parallel to lots_ and set to kNone until the lot is first added.
  std::vector<std::size_t> task_of_lot_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct Span {
  std::int64_t from;
  std::int64_t to;
};

}  // namespace

std::optional<StatsRange> parse_stats_range(std::string_view text) {
  if (text == "7d") return StatsRange::last_7_days;
  if (text == "30d") return StatsRange::last_30_days;
  if (text == "month") return StatsRange::month;
  if (text == "year") return StatsRange::year;
  if (text == "all") return StatsRange::all;
  return std::nullopt;
}

std::string_view stats_range_text(StatsRange range) {
  switch (range) {
    case StatsRange::last_7_days: return "7d";
    case StatsRange::last_30_days: return "30d";
    case StatsRange::month: return "month";
    case StatsRange::year: return "year";
    case StatsRange::all: return "all";
  }
  return "7d";
}

std::string stats_period_start(StatsRange range, std::string_view today) {
  switch (range) {
    case StatsRange::last_7_days: return add_days(today, -6);
    case StatsRange::last_30_days: return add_days(today, -29);
    // For a date text such as 2026-03-14, the first 8 characters keep "2026-03-" and give
    // "2026-03-01"; the first 5 give "2026-01-01".
    case StatsRange::month: return std::string(today.substr(0, 8)) + "01";
    case StatsRange::year: return std::string(today.substr(0, 5)) + "01-01";
    // Here "all" starts today; period_first_day moves it back to first_day when one is known.
    case StatsRange::all: return std::string(today);
  }
  return std::string(today);
}

namespace {

std::int64_t period_first_day(StatsRange range, std::string_view today, const std::optional<std::string>& first_day) {
  std::int64_t start = day_of(stats_period_start(range, today));
  // A first_day later than today is clipped to today, so the period is never empty.
  if (range == StatsRange::all && first_day) start = std::min(day_of(*first_day), day_of(today));
  return start;
}

}  // namespace

std::string previous_period_start(StatsRange range, std::string_view today,
                                  const std::optional<std::string>& first_day) {
  // The previous period has the same length and ends the day before start. For example, with 7d,
  // today 100 and start 94, the length is 7 and the previous period is days 87 to 93.
  std::int64_t start = period_first_day(range, today, first_day);
  std::int64_t length = day_of(today) - start + 1;
  return day_number_text(start - length);
}

Stats compute_stats(const StatsInput& input) {
  const LocalZone& zone = *input.zone;
  const std::int64_t today = day_of(input.today);
  const std::int64_t start = period_first_day(input.range, input.today, input.first_day);
  const std::int64_t prev_start = day_of(previous_period_start(input.range, input.today, input.first_day));

  Stats stats;
  stats.range = input.range;
  stats.start = day_number_text(start);
  stats.end = input.today;
  stats.goal_minutes = input.goal_minutes;

  // One list of spans per day from start to today inclusive, indexed by day - start.
  std::vector<std::vector<Span>> slots(static_cast<std::size_t>(today - start + 1));
  TaskTotals tasks(stats.tasks, input.lots);
  for (const auto& row : input.entries) {
    // An end before the start is raised to the start, so that piece has no length and is skipped
    // below.
    for_each_day_piece(zone, row.start, std::max(row.start, row.end),
                       [&](std::int64_t day, std::int64_t from, std::int64_t to) {
                         std::int64_t d = to - from;
                         if (d < 1) return;
                         if (day < start) {
                           if (day >= prev_start) stats.previous_total += d;
                           return;
                         }
                         if (day > today) return;
                         slots[day - start].push_back({from, to});
                         add_hours(stats.hours, zone, from, to);
                         add_project(stats.projects, input.projects, input.lots[row.lot].project_id, d);
                         tasks.add(row.lot, d);
                       });
  }

  DayKindCache kinds(input.work_days, input.rest, input.absences);
  std::int64_t streak = 0;
  std::vector<std::int64_t> first_starts, last_ends, pauses;
  for (std::int64_t day = start; day <= today; ++day) {
    auto& spans = slots[day - start];
    // Sorting by start makes front() the day's earliest span; stable_sort keeps input order for
    // equal starts.
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    std::int64_t total = 0;
    for (const auto& span : spans) total += span.to - span.from;
    const DayKind& kind = kinds.of(day);
    DayGoal goal = stats_day_goal(kind, input.goal_minutes);
    int weekday = weekday_of_day(day);
    stats.weekdays[weekday - 1] += total;

    std::string date = day_number_text(day);
    std::string monday = day_number_text(day - (weekday - 1));
    // Weeks are keyed by their Monday, so a period starting midweek opens with a week labelled by
    // a Monday before start.
    if (!stats.weeks.empty() && stats.weeks.back().start == monday) {
      stats.weeks.back().total += total;
    } else {
      stats.weeks.push_back({monday, iso_week_number(day), total});
    }

    // The streak grows on any day with time and is broken only by an empty day to work. A weekend
    // or holiday without time leaves it unchanged.
    if (total >= 1) {
      ++streak;
      stats.longest_streak = std::max(stats.longest_streak, streak);
      if (goal.seconds > 0 && total >= goal.seconds) ++stats.goal_days;
      if (!stats.best_day || total > stats.best_day->total) stats.best_day = BestDay{date, total};
      std::int64_t midnight = local_day_start(zone, day);
      // Times are seconds since local midnight. last is the latest end of any span, not the end of
      // the last sorted span. Overlaps can make total exceed last - first, hence the clamp on
      // pauses.
      std::int64_t first = spans.front().from - midnight;
      std::int64_t last = 0;
      for (const auto& span : spans) last = std::max(last, span.to - midnight);
      first_starts.push_back(first);
      last_ends.push_back(last);
      pauses.push_back(std::max<std::int64_t>(0, last - first - total));
      ++stats.days_worked;
    } else if (goal.worked) {
      streak = 0;
    }
    if (goal.worked) ++stats.work_days;
    stats.total += total;
    stats.days.push_back({std::move(date), weekday, goal.worked, kind, total});
  }

  // Integer division truncates. Each worked day pushes one value to all three vectors, so the
  // vectors are non-empty whenever days_worked > 0.
  auto mean = [](const std::vector<std::int64_t>& values) {
    std::int64_t sum = 0;
    for (auto v : values) sum += v;
    return sum / static_cast<std::int64_t>(values.size());
  };
  if (stats.days_worked > 0) {
    stats.average = stats.total / stats.days_worked;
    stats.avg_start = mean(first_starts);
    stats.avg_end = mean(last_ends);
    stats.avg_pauses = mean(pauses);
  }

  // stable_sort keeps first-seen order among equal totals.
  std::stable_sort(stats.projects.begin(), stats.projects.end(),
                   [](const ProjectTotal& a, const ProjectTotal& b) { return a.total > b.total; });
  std::stable_sort(stats.tasks.begin(), stats.tasks.end(),
                   [](const TaskTotal& a, const TaskTotal& b) { return a.total > b.total; });
  // The cut happens after sorting, so only the largest task totals are kept.
  if (stats.tasks.size() > kStatsTaskLimit) stats.tasks.resize(kStatsTaskLimit);
  return stats;
}

}  // namespace pendro
