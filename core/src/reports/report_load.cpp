// The reading half of the day report: what build_day_report needs, from the caller's transaction.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "store/context.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "reports/report.h"
#include "store/settings.h"

namespace pendro {
namespace {

// A stored declaration that does not read as {parent: {line: seconds}} counts as none: the report
// then shows no differences rather than failing.
std::optional<DayTotals> parse_declared_totals(const std::string& text) {
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  DayTotals totals;
  for (const auto& [parent, lines] : value.items()) {
    if (!lines.is_object()) return std::nullopt;
    auto& target = totals[parent];
    for (const auto& [line, seconds] : lines.items()) {
      if (!seconds.is_number_integer()) return std::nullopt;
      target[line] = seconds.get<std::int64_t>();
    }
  }
  return totals;
}

}  // namespace

DayReport load_day_report(const OpContext& ctx, std::string_view date) {
  DayStatus status = day_status(ctx.db, date);
  std::int64_t rounding = read_rounding_minutes(ctx.db);
  std::optional<DayTotals> declared;
  if (status == DayStatus::to_redeclare) {
    auto text = ctx.db.query_opt_text("SELECT declared_totals FROM days WHERE date = ?1", date);
    if (text) declared = parse_declared_totals(*text);
  }
  std::vector<ReportEntry> entries;
  for (const auto& [entry, lot] : entries_between(ctx, date)) {
    if (entry.removed) continue;
    std::int64_t end = std::max(entry.end.value_or(ctx.now), entry.start);
    entries.push_back({lot.parent_monday_id, lot.parent_label, lot.subtask, lot.name, entry.note, entry.id,
                       entry.start, end});
  }
  return build_day_report(date, status, entries, rounding, declared);
}

}  // namespace pendro
