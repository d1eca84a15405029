// The days of an exported period, read in the caller's transaction.
#include <algorithm>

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

  // One statement for every date, prepared once: an export of 400 days runs it 400 times.
  Stmt entries = ctx.db.prepare(
      "SELECT e.start_at, e.end_at, p.monday_id, s.name, l.name FROM entries e JOIN lots l ON l.id = e.lot_id "
      "LEFT JOIN parents p ON p.id = l.parent_id LEFT JOIN subtasks s ON s.id = l.subtask_id "
      "WHERE e.removed = 0 AND e.start_at >= ?1 AND e.start_at < ?2 ORDER BY e.start_at, e.id");
  std::vector<ExportDay> days;
  for (std::int64_t day = first; day <= last; ++day) {
    ExportDay out;
    out.date = day_number_text(day);
    auto [day_start, next_day] = local_day_bounds(ctx.zone, out.date);
    entries.reset();
    entries.bind_all(day_start, next_day);
    // Totals and pauses straight from the entries: an open entry runs until now.
    std::optional<std::int64_t> previous_end;
    while (entries.step()) {
      ExportEntry entry{entries.int64(0), entries.opt_int64(1), entries.opt_text(2), entries.opt_text(3),
                        entries.opt_text(4), 0};
      std::int64_t end = entry.end.value_or(ctx.now);
      entry.seconds = std::max<std::int64_t>(0, end - entry.start);
      if (previous_end) out.pauses += std::max<std::int64_t>(0, entry.start - *previous_end);
      previous_end = end;
      out.total += entry.seconds;
      out.entries.push_back(std::move(entry));
    }
    DayKind kind = day_kind(day, work_days, rest, absences);
    out.goal = export_day_goal(kind, goal_minutes);
    if (kind.off) out.off = std::string(off_kind_text(kind.off->kind));
    days.push_back(std::move(out));
  }
  return days;
}

}  // namespace pendro
