// The days of an exported period, read in the caller's transaction.
#include <algorithm>
#include <unordered_map>

#include "time/absences.h"
#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "reports/export.h"
#include "stopwatch/projects.h"
#include "store/settings.h"

namespace pendro {

std::vector<ExportDay> load_export_days(const OpContext& ctx, std::string_view from_text, std::string_view to_text) {
  const std::string from = check_date_text(from_text);
  const std::string to = check_date_text(to_text);
  const std::int64_t first = *parse_day_number(from);
  const std::int64_t last = *parse_day_number(to);
  if (last < first) throw CoreError(ErrorKind::invalid_export, "la période finit avant son début");
  if (last - first >= kExportMaxDays) throw CoreError(ErrorKind::invalid_export, "une période dure au plus 400 jours");

  const std::vector<int> work_days = parse_work_days(get_setting(ctx.db, "work_days"));
  const std::optional<RestPattern> rest = parse_rest_pattern(get_setting(ctx.db, "rest_pattern"));
  const std::int64_t goal_minutes = effective_daily_goal(ctx.db);
  const std::vector<Absence> absences = absences_between(ctx.db, from, to);

  // The lots once, then the period's entries in one pass: the same rows as joining each entry to
  // its lot day by day, without four look-ups per entry and a statement run per day.
  struct LotTexts {
    std::optional<std::string> parent, subtask, name;
  };
  std::unordered_map<std::int64_t, LotTexts> lots;
  Stmt lot_rows = ctx.db.prepare(
      "SELECT l.id, p.monday_id, s.name, l.name FROM lots l LEFT JOIN parents p ON p.id = l.parent_id "
      "LEFT JOIN subtasks s ON s.id = l.subtask_id");
  while (lot_rows.step()) {
    lots.emplace(lot_rows.int64(0), LotTexts{lot_rows.opt_text(1), lot_rows.opt_text(2), lot_rows.opt_text(3)});
  }

  std::vector<ExportDay> days;
  days.reserve(static_cast<std::size_t>(last - first + 1));
  std::vector<std::int64_t> next_day_starts;
  next_day_starts.reserve(days.capacity());
  for (std::int64_t day = first; day <= last; ++day) {
    ExportDay out;
    out.date = day_number_text(day);
    DayKind kind = day_kind(day, work_days, rest, absences);
    out.goal = export_day_goal(kind, goal_minutes);
    if (kind.off) out.off = std::string(off_kind_text(kind.off->kind));
    days.push_back(std::move(out));
    next_day_starts.push_back(local_day_start(ctx.zone, day + 1));
  }

  Stmt entries = ctx.db.prepare(
      "SELECT start_at, end_at, lot_id FROM entries WHERE removed = 0 AND start_at >= ?1 AND start_at < ?2 "
      "ORDER BY start_at, id");
  entries.bind_all(local_day_start(ctx.zone, first), next_day_starts.back());
  std::size_t index = 0;
  while (entries.step()) {
    const std::int64_t start = entries.int64(0);
    // Rows come by start: move to the day that holds this one.
    while (start >= next_day_starts[index]) ++index;
    auto lot = lots.find(entries.int64(2));
    if (lot == lots.end()) continue;  // the schema's foreign key keeps every entry's lot
    ExportDay& out = days[index];
    ExportEntry entry{start, entries.opt_int64(1), lot->second.parent, lot->second.subtask, lot->second.name, 0};
    // Totals and pauses straight from the entries: an open entry runs until now; a pause is the
    // gap since the day's entry before.
    entry.seconds = std::max<std::int64_t>(0, entry.end.value_or(ctx.now) - entry.start);
    if (!out.entries.empty()) {
      const std::int64_t previous_end = out.entries.back().end.value_or(ctx.now);
      out.pauses += std::max<std::int64_t>(0, entry.start - previous_end);
    }
    out.total += entry.seconds;
    out.entries.push_back(std::move(entry));
  }
  return days;
}

}  // namespace pendro
