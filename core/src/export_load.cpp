// The days of an exported period, read in the caller's transaction.
#include <algorithm>

#include "absences.h"
#include "context.h"
#include "dates.h"
#include "day_pauses.h"
#include "export.h"
#include "projects.h"
#include "settings.h"

namespace pendro {

std::vector<ExportDay> load_export_days(const OpContext& ctx, std::string_view from_text, std::string_view to_text) {
  const std::string from = check_date_text(from_text);
  const std::string to = check_date_text(to_text);
  // The dereference relies on check_date_text having already thrown invalid_date for a text that
  // is not a date.
  const std::int64_t first = *parse_day_number(from);
  const std::int64_t last = *parse_day_number(to);
  if (last < first) throw CoreError(ErrorKind::invalid_export, "la période finit avant son début");
  // The span counts both ends, so with first day 0, last day 399 gives 400 days and is accepted,
  // while last day 400 is refused.
  if (last - first >= kExportMaxDays) throw CoreError(ErrorKind::invalid_export, "une période dure au plus 400 jours");

  // Settings, the goal and the absences are read once for the whole period, not once per day.
  const std::vector<int> work_days = parse_work_days(get_setting(ctx.db, "work_days"));
  const std::optional<RestPattern> rest = parse_rest_pattern(get_setting(ctx.db, "rest_pattern"));
  const std::int64_t goal_minutes = effective_daily_goal(ctx.db);
  const std::vector<Absence> absences = absences_between(ctx.db, from, to);

  std::vector<ExportDay> days;
  // Every date of the span gets a day, including days with no entries, which keep zero totals.
  for (std::int64_t day = first; day <= last; ++day) {
    ExportDay out;
    out.date = day_number_text(day);
    DayPauses summary = day_pauses(ctx, out.date);
    // Totals and pauses straight from the entries: an open entry runs until now.
    std::optional<std::int64_t> previous_end;
    for (const auto& entry : summary.entries) {
      // Removed entries are skipped before previous_end is set, so they neither count as time nor
      // end a pause.
      if (entry.removed) continue;
      std::int64_t end = entry.end.value_or(ctx.now);
      // An entry ending before its start counts as 0 seconds rather than reducing the total.
      std::int64_t seconds = std::max<std::int64_t>(0, end - entry.start);
      // Only the gap between consecutive kept entries is a pause, and an overlap gives none: an
      // end at 1000 and a next start at 1300 add 300 seconds.
      if (previous_end) out.pauses += std::max<std::int64_t>(0, entry.start - *previous_end);
      previous_end = end;
      out.total += seconds;
      out.entries.push_back({entry.start, entry.end, entry.lot.parent_monday_id, entry.lot.subtask, entry.lot.name,
                             seconds});
    }
    DayKind kind = day_kind(day, work_days, rest, absences);
    out.goal = export_day_goal(kind, goal_minutes);
    // The off text is set only for a day off; work days keep it empty.
    if (kind.off) out.off = std::string(off_kind_text(kind.off->kind));
    days.push_back(std::move(out));
  }
  return days;
}

}  // namespace pendro
