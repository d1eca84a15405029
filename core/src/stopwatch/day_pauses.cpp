/*
 * Builds one date's summary from its entries in start order, then attaches its status and planned
 * pauses. The overload taking a reader lets callers share one LotDetailsReader across several
 * days.
 */
#include "stopwatch/day_pauses.h"

#include <algorithm>

#include "store/context.h"
#include "store/db.h"
#include "stopwatch/entries.h"

namespace pendro {

DayPauses day_pauses(const OpContext& ctx, std::string_view date) {
  LotDetailsReader lots(ctx.db);
  return day_pauses(ctx, date, lots);
}

DayPauses day_pauses(const OpContext& ctx, std::string_view date, LotDetailsReader& lots) {
  DayPauses day;
  day.date = std::string(date);
  std::vector<EntryWithLot> rows = entries_between(ctx, date, lots);

  const Entry* previous = nullptr;
  for (const auto& [entry, lot] : rows) {
    day.entries.push_back({entry.id, entry.start, entry.end, entry.removed, entry.note, entry.source, lot});
    // Removed entries are listed but neither counted nor used as the previous entry, so a gap
    // spans across them.
    if (entry.removed) continue;
    std::int64_t end = entry.end.value_or(ctx.now);
    if (!day.start) day.start = entry.start;
    day.end = std::max(entry.start, end);
    day.total += std::max<std::int64_t>(0, end - entry.start);
    if (previous) {
      // Entries 9:00–10:00 then 10:30–11:00 give one 1800 s span; an open previous entry reaches
      // now, leaving no gap.
      std::int64_t from = std::max(previous->start, previous->end.value_or(ctx.now));
      if (from < entry.start) {
        day.pause_spans.push_back({previous->id, entry.id, from, entry.start});
        day.pauses += entry.start - from;
      }
    }
    previous = &entry;
  }

  day.status = day_status(ctx.db, date);
  Stmt stmt = ctx.db.prepare("SELECT id, from_at, to_at FROM planned_pauses WHERE day = ?1 ORDER BY from_at");
  stmt.bind_all(date);
  while (stmt.step()) day.planned_pauses.push_back({stmt.int64(0), day.date, stmt.int64(1), stmt.int64(2)});
  return day;
}

}  // namespace pendro
