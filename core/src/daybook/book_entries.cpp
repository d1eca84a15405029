/*
 * Adds, edits and deletes entries by hand. Each operation clamps the given instants, checks the
 * span through check_entry_span, resolves the lot when one is given, and writes the row. It then
 * touches the affected day or days and pushes one undo step last, because push_undo records the
 * day's status and the rows as the change left them. Undo snapshots come from the entry as it was
 * read before the write.
 */
#include "daybook/book_entries.h"

#include <algorithm>

#include "store/context.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/lots.h"
#include "stopwatch/projects.h"
#include "daybook/undo.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// A note as stored: trimmed, none when nothing is left.
std::optional<std::string> clean_note(const std::string& note) {
  // A note made only of white space is stored as null rather than as empty text, so sending blanks
  // clears the note.
  std::string trimmed = trim_white(note);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

std::int64_t add_manual_entry(const OpContext& ctx, const AddEntryRequest& request) {
  std::int64_t from = clamp_instant(request.from);
  std::int64_t to = clamp_instant(request.to);
  // A manual request never carries a subtask ID.
  LotInput lot = check_lot_input(LotInput{.parent_monday_id = request.parent_monday_id,
                                          .parent_label = request.parent_label,
                                          .name = request.name,
                                          .subtask = request.subtask,
                                          .subtask_monday_id = std::nullopt});
  // The span is checked before the lot is resolved, so a refused span creates no lot.
  check_entry_span(ctx, from, to);
  std::int64_t lot_id = resolve_lot(ctx, current_project_id(ctx.db), lot, EntrySource::manual);
  ctx.db.run("INSERT INTO entries (lot_id, start_at, end_at) VALUES (?1, ?2, ?3)", lot_id, from, to);
  std::int64_t id = ctx.db.last_insert_rowid();
  // The day is the local date of the start in the context's zone.
  std::string day = local_date_text(ctx.zone, from);
  touch_day(ctx, day);
  // The before of an added entry is only its id, which is all undo needs to delete it again.
  push_undo(ctx, day, UndoKind::add_entry, nlohmann::json{{"id", id}});
  return entry_by_id(ctx.db, id).id;
}

void edit_manual_entry(const OpContext& ctx, std::int64_t id, const EditEntryRequest& request) {
  // Only the instants that were given are clamped; the others are taken from the stored entry.
  std::optional<std::int64_t> from = request.from ? std::optional(clamp_instant(*request.from)) : std::nullopt;
  std::optional<std::int64_t> to = request.to ? std::optional(clamp_instant(*request.to)) : std::nullopt;
  Entry entry = entry_by_id(ctx.db, id);
  std::int64_t start = from.value_or(entry.start);
  std::optional<std::int64_t> end = to ? to : entry.end;
  // An open entry left open is checked as running up to now, and its own id is passed to the
  // check.
  check_entry_span(ctx, start, end.value_or(ctx.now), id);

  std::optional<std::string> note = entry.note;
  if (request.note) note = clean_note(*request.note);

  // Any one of the four lot fields counts as a lot change; the fields not given are taken from the
  // current lot.
  bool lot_given = request.parent_monday_id || request.parent_label || request.subtask || request.name;
  std::int64_t lot_id = entry.lot_id;
  if (lot_given) {
    LotDetails current = lot_details(ctx.db, entry.lot_id);
    // The current label is not carried over: written onto another task ID it would replace that
    // parent's own label, and on the same parent it would change nothing.
    LotInput lot = check_lot_input(LotInput{
        .parent_monday_id = request.parent_monday_id ? request.parent_monday_id : current.parent_monday_id,
        .parent_label = request.parent_label,
        .name = request.name ? request.name : current.name,
        .subtask = request.subtask ? request.subtask : current.subtask,
        .subtask_monday_id = std::nullopt});
    // The lot is resolved in the entry's own project rather than the current one, so an edit never
    // moves it between projects.
    std::int64_t project = ctx.db.query_int("SELECT project_id FROM lots WHERE id = ?1", entry.lot_id);
    lot_id = resolve_lot(ctx, project, lot, EntrySource::manual);
  }

  ctx.db.run("UPDATE entries SET lot_id = ?1, start_at = ?2, end_at = ?3, note = ?4 WHERE id = ?5", lot_id, start, end,
             note, id);
  std::string old_day = local_date_text(ctx.zone, entry.start);
  // The day the entry leaves and the day it lands on are both touched, which is the same day twice
  // when the date did not change; an edit of the note alone touches no day.
  if (from || to || lot_given) {
    touch_day(ctx, old_day);
    touch_day(ctx, local_date_text(ctx.zone, start));
  }
  // The undo step is filed under the old day, with the snapshot read before the update.
  push_undo(ctx, old_day, UndoKind::edit_entry, entry_snapshot_json(entry));
  entry_by_id(ctx.db, id);
}

void delete_manual_entry(const OpContext& ctx, std::int64_t id) {
  Entry entry = entry_by_id(ctx.db, id);
  ctx.db.run("DELETE FROM entries WHERE id = ?1", id);
  // The snapshot taken before the delete holds every column, so undo can insert the row back with
  // its id.
  std::string day = local_date_text(ctx.zone, entry.start);
  touch_day(ctx, day);
  push_undo(ctx, day, UndoKind::delete_entry, entry_snapshot_json(entry));
}

}  // namespace pendro
