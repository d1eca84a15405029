/*
 * Merges seven day reports, Monday first, into one week report and its French text summary.
 * build_week_report walks the days in order, pairing each with its kind to get a daily goal
 * through day_goal. It also folds each day's lines and no-ID items into week-level lists with
 * add_amount and the line lookup, keeping the order in which names first appear. It sums the
 * totals once every day is in. week_summary runs last because it reads the finished totals and the
 * declared and to-declare lists.
 */
#include "reports/week.h"

#include <algorithm>

#include "reports/french_text.h"

namespace pendro {
namespace {

// Adds by a linear search so the pairs keep first-seen order; a new name is appended at the end.
void add_amount(std::vector<std::pair<std::string, std::int64_t>>& pairs, const std::string& name,
                std::int64_t amount) {
  for (auto& [key, value] : pairs) {
    if (key == name) {
      value += amount;
      return;
    }
  }
  pairs.emplace_back(name, amount);
}

struct DayGoal {
  std::int64_t seconds = 0;
  bool worked = false;
};

// A work day owes the whole goal; an off day owes the goal minus a partial leave or recovery. For
// example, a 420-minute goal with a 180-minute leave gives 240 minutes, or 14400 seconds.
DayGoal day_goal(const DayKind& kind, std::int64_t goal_minutes) {
  std::int64_t g = std::max<std::int64_t>(goal_minutes, 0);
  if (kind.is_work_day()) return {g * 60, true};
  const OffDay& off = *kind.off;
  bool partial = (off.kind == OffKind::leave || off.kind == OffKind::recovery) && off.minutes;
  // With no goal (below 1 minute), any partial leave still marks the day worked, but owes max(0, 0
  // - minutes) = 0. A partial at or above the goal falls through to a full day off.
  if (partial && (goal_minutes < 1 || *off.minutes < goal_minutes)) {
    return {std::max<std::int64_t>(0, g - *off.minutes) * 60, true};
  }
  return {0, false};
}

std::string week_summary(const WeekReport& week) {
  // A week with no lines and no items without task ID gets an empty summary.
  if (week.lines.empty() && week.no_id.empty()) return {};
  std::vector<std::string> rows{"Semaine du " + format_week_span(week.start, week.end), ""};
  for (const auto& line : week.lines) {
    std::string name = line.label ? line.monday_id + " · " + *line.label : line.monday_id;
    rows.push_back(name + " : " + format_duration_hm(line.total));
    for (const auto& [subtask, seconds] : line.subtasks) {
      rows.push_back("  " + subtask + " " + format_duration_hm(seconds));
    }
  }
  for (const auto& [name, seconds] : week.no_id) rows.push_back(name + " : " + format_duration_hm(seconds));
  rows.push_back("");
  // The total shown is lines_total, the rounded amounts, not the raw week.total.
  std::string total = "Total : " + format_duration_hm(week.lines_total);
  if (week.rounding_minutes >= 1) total += " (arrondi à " + std::to_string(week.rounding_minutes) + " min)";
  rows.push_back(total);
  std::vector<std::string> declarations;
  if (!week.declared.empty()) declarations.push_back("Saisis : " + format_day_list(week.declared));
  if (!week.to_declare.empty()) declarations.push_back("À saisir : " + format_day_list(week.to_declare));
  if (!declarations.empty()) {
    // When both lists exist they share one row, joined by a middle dot.
    rows.push_back(declarations.size() == 2 ? declarations[0] + " · " + declarations[1] : declarations[0]);
  }
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += '\n';
    out += rows[i];
  }
  return out;
}

}  // namespace

WeekReport build_week_report(const std::vector<DayReport>& days, std::string_view today,
                             const std::vector<DayKind>& kinds, std::int64_t goal_minutes,
                             std::int64_t rounding_minutes) {
  WeekReport week;
  week.today = std::string(today);
  week.goal_minutes = goal_minutes;
  week.rounding_minutes = rounding_minutes;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const DayReport& d = days[i];
    // A day past the end of `kinds` gets a default DayKind.
    DayKind kind = i < kinds.size() ? kinds[i] : DayKind{};
    DayGoal goal = day_goal(kind, goal_minutes);
    week.goal_total += goal.seconds;

    WeekDay day;
    day.date = d.date;
    // The position gives the weekday, so `days` must start on Monday.
    day.weekday = static_cast<int>(i) + 1;
    day.worked = goal.worked;
    day.off = kind;
    day.status = d.status;
    day.total = d.total;
    day.lines_total = d.lines_total;
    day.has_entries = !d.lines.empty() || !d.no_id.empty();
    day.goal = goal.seconds;
    day.lines = d.lines;
    std::int64_t no_id_rounded = 0;
    for (const auto& line : d.lines) {
      if (line.total >= 1) day.parents.push_back({line.monday_id, line.total});
    }
    for (const auto& item : d.no_id) {
      day.no_id.emplace_back(item.name, item.rounded);
      no_id_rounded += item.rounded;
    }
    // All of the day's rounded time without task ID becomes one parent entry with no ID, and only
    // when it is positive.
    if (no_id_rounded > 0) day.parents.push_back({std::nullopt, no_id_rounded});

    // A declared day is listed even with no entries; any other day is listed to declare only when
    // it has entries.
    if (d.status == DayStatus::declared) {
      week.declared.push_back(d.date);
    } else if (day.has_entries) {
      week.to_declare.push_back(d.date);
    }

    for (const auto& line : d.lines) {
      auto it = std::find_if(week.lines.begin(), week.lines.end(),
                             [&](const WeekLine& w) { return w.monday_id == line.monday_id; });
      if (it == week.lines.end()) {
        week.lines.push_back({line.monday_id, std::nullopt, std::nullopt, {}, 0});
        it = week.lines.end() - 1;
      }
      // The label comes from the first day whose line for that task ID has one.
      if (!it->label && line.label) it->label = line.label;
      for (const auto& [name, seconds] : line.subtasks) add_amount(it->subtasks, name, seconds);
      it->total += line.total;
    }
    for (const auto& item : d.no_id) add_amount(week.no_id, item.name, item.rounded);

    week.total += d.total;
    week.days.push_back(std::move(day));
  }
  for (const auto& [name, seconds] : week.no_id) week.no_id_total += seconds;
  // lines_total is the rounded no-ID total plus every week line's total.
  week.lines_total = week.no_id_total;
  for (const auto& line : week.lines) week.lines_total += line.total;
  if (!days.empty()) {
    week.start = days.front().date;
    week.end = days.back().date;
  }
  // Built last, since it reads lines_total and the declared and to-declare lists set above.
  week.summary = week_summary(week);
  return week;
}

}  // namespace pendro
