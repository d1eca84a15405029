// The rows the statistics need, read in the caller's transaction so that the figures agree.
#include <algorithm>
#include <unordered_map>

#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "stopwatch/projects.h"
#include "reports/stats.h"

namespace pendro {

Stats load_stats(const OpContext& ctx, StatsRange range) {
  Db& db = ctx.db;
  const std::string today = local_date_text(ctx.zone, ctx.now);
  std::optional<std::string> first_day;
  if (auto first = db.query_opt_int("SELECT MIN(start_at) FROM entries WHERE removed = 0")) {
    if (range == StatsRange::all) first_day = local_date_text(ctx.zone, *first);
  }
  const std::string prev_start = previous_period_start(range, today, first_day);
  // One day more than the previous period: an entry that began the evening before still counts
  // its part after midnight.
  const std::int64_t read_from = local_day_bounds(ctx.zone, prev_start).first - 86400;

  StatsInput input;
  // The lots once, then the entries by lot id: the same rows as joining every entry to its lot,
  // without copying each lot's texts thousands of times.
  std::unordered_map<std::int64_t, std::size_t> lot_index;
  Stmt lots = db.prepare(
      "SELECT l.id, l.project_id, p.monday_id, p.label, p.color, s.name, l.name FROM lots l "
      "LEFT JOIN parents p ON p.id = l.parent_id LEFT JOIN subtasks s ON s.id = l.subtask_id");
  while (lots.step()) {
    lot_index.emplace(lots.int64(0), input.lots.size());
    input.lots.push_back({lots.int64(1), lots.opt_text(2), lots.opt_text(3), lots.opt_int64(4), lots.opt_text(5),
                          lots.opt_text(6)});
  }
  // Over the whole history a scan of the table in storage order and a sort here cost half the
  // index walk, which looks each row up again in the table.
  std::vector<std::int64_t> ids;
  Stmt entries = db.prepare(range == StatsRange::all
                                ? "SELECT start_at, end_at, lot_id, id FROM entries NOT INDEXED "
                                  "WHERE removed = 0 AND start_at >= ?1 AND start_at < ?2"
                                : "SELECT start_at, end_at, lot_id, id FROM entries "
                                  "WHERE removed = 0 AND start_at >= ?1 AND start_at < ?2 ORDER BY start_at, id");
  entries.bind_all(read_from, ctx.now);
  bool in_order = true;
  while (entries.step()) {
    std::int64_t start = entries.int64(0);
    std::int64_t end = std::max(start, entries.opt_int64(1).value_or(ctx.now));
    auto lot = lot_index.find(entries.int64(2));
    // The schema's foreign key keeps every entry's lot; a row that breaks it counts nowhere.
    if (lot == lot_index.end()) continue;
    std::int64_t id = entries.int64(3);
    if (!input.entries.empty()) {
      std::int64_t last_start = input.entries.back().start;
      in_order = in_order && (last_start < start || (last_start == start && ids.back() < id));
    }
    input.entries.push_back({start, end, lot->second});
    ids.push_back(id);
  }
  if (!in_order) {
    // Entries keyed in out of order (a manual entry, an edited start): by start, then id.
    std::vector<std::size_t> order(ids.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const auto &x = input.entries[a], &y = input.entries[b];
      return x.start != y.start ? x.start < y.start : ids[a] < ids[b];
    });
    std::vector<StatsEntryRow> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(input.entries[i]);
    input.entries = std::move(sorted);
  }
  Stmt projects = db.prepare("SELECT id, name, color, archived FROM projects");
  while (projects.step()) {
    input.projects.push_back({projects.int64(0), projects.text(1), projects.opt_int64(2), projects.int64(3) != 0});
  }
  input.work_days = parse_work_days(get_setting(db, "work_days"));
  input.rest = parse_rest_pattern(get_setting(db, "rest_pattern"));
  input.absences = absences_between(db, prev_start, today);
  std::vector<Absence> all_absences = absences_between(db, "0000-01-01", "9999-12-31");
  std::vector<StatsSpan> spans;
  if (range == StatsRange::all) {
    // The entry rows already hold the whole history (they start before the first entry): the
    // same rows the span query would read again, in this same transaction.
    spans.reserve(input.entries.size());
    for (const auto& row : input.entries) spans.push_back({row.start, row.end});
  } else {
    Stmt span_rows = db.prepare("SELECT start_at, end_at FROM entries WHERE removed = 0 AND start_at < ?1");
    span_rows.bind_all(ctx.now);
    while (span_rows.step()) {
      spans.push_back({span_rows.int64(0), span_rows.opt_int64(1).value_or(ctx.now)});
    }
  }
  input.goal_minutes = effective_daily_goal(db);
  input.zone = &ctx.zone;
  input.today = today;
  input.first_day = first_day;
  input.range = range;

  Stats stats = compute_stats(input);
  stats.leave_days = count_leave_days(all_absences, today, input.work_days, input.rest, input.goal_minutes);
  stats.recovery_balance = compute_recovery_balance(spans, all_absences, today, input.work_days, input.rest,
                                                    input.goal_minutes, ctx.zone);
  stats.recovery_negative = stats.recovery_balance < 0;
  return stats;
}

}  // namespace pendro
