/*
 * Changes absences for one date or a range and makes each change undoable. Every operation first
 * checks its date text, then reads the affected dates' absences as JSON before writing, and pushes
 * that snapshot as an absence undo step keyed by a date; the snapshot has to come before the
 * write, or the undo would hold the new state.
 */
#include "daybook/book_absences.h"

#include <string>

#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "store/error.h"
#include "time/holidays.h"
#include "daybook/undo.h"

namespace pendro {
namespace {

// A range holds at most 366 dates.
constexpr std::int64_t kMaxRangeDays = 366;

CoreError absence_error(std::string text) { return CoreError(ErrorKind::invalid_absence, std::move(text)); }

}  // namespace

void set_absence(const OpContext& ctx, std::string_view date, AbsenceKind kind, std::optional<std::int64_t> minutes) {
  std::string day = check_date_text(date);
  nlohmann::json before = absence_snapshot_json(ctx.db, {day});
  upsert_absence(ctx.db, day, kind, minutes);
  push_undo(ctx, day, UndoKind::absence, before);
}

void set_absence_range(const OpContext& ctx, std::string_view from, std::string_view to, AbsenceKind kind) {
  std::string first = check_date_text(from);
  std::string last = check_date_text(to);
  std::int64_t first_day = *parse_day_number(first);
  std::int64_t last_day = *parse_day_number(last);
  if (last_day < first_day) throw absence_error("la plage finit avant son début");
  // Both ends count: a start day and an end day 365 apart give 366 dates and pass, while 366 apart
  // throws.
  if (last_day - first_day >= kMaxRangeDays) throw absence_error("une plage dure au plus 366 jours");

  std::vector<std::string> kept;
  for (std::int64_t day = first_day; day <= last_day; ++day) {
    std::string text = day_number_text(day);
    // Holidays are skipped, so a range never records an absence on one.
    if (!holiday_name(text)) kept.push_back(std::move(text));
  }
  // A range made only of holidays writes nothing and pushes no undo step.
  if (kept.empty()) return;
  nlohmann::json before = absence_snapshot_json(ctx.db, kept);
  for (const auto& day : kept) upsert_absence(ctx.db, day, kind, std::nullopt);
  // One undo step covers the whole range and is keyed by its first kept date.
  push_undo(ctx, kept.front(), UndoKind::absence, before);
}

void clear_absence(const OpContext& ctx, std::string_view date) {
  std::string day = check_date_text(date);
  nlohmann::json before = absence_snapshot_json(ctx.db, {day});
  ctx.db.run("DELETE FROM absences WHERE date = ?1", day);
  // changes() reports the rows this DELETE removed, so clearing a date without an absence leaves
  // the undo history untouched.
  if (ctx.db.changes() > 0) push_undo(ctx, day, UndoKind::absence, before);
}

std::vector<Absence> list_absences(const OpContext& ctx, std::string_view from, std::string_view to) {
  std::string first = check_date_text(from);
  std::string last = check_date_text(to);
  return absences_between(ctx.db, first, last);
}

}  // namespace pendro
