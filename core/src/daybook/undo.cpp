/*
 * Builds and stores undo log rows. Each change records the JSON of what it replaced ("before") and
 * a snapshot of the same rows as the change left them ("after"), read from the database by
 * undo_current_rows. The same function runs again at undo time, and its result is compared with
 * "after" through same_value, so both sides come from the same snapshot builders. Kinds map to
 * text by position in kKindTexts, and push_undo trims the log to the newest kUndoLogSize rows.
 */
#include "daybook/undo.h"

#include <limits>

#include "time/absences.h"
#include "store/context.h"
#include "stopwatch/days.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "daybook/undo_json.h"

namespace pendro {

namespace undo_json {

std::optional<std::int64_t> as_int(const nlohmann::json& value) {
  // An unsigned value above the largest int64 gives none rather than wrapping; floats, strings and
  // every other type give none too.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// A value that is not an object, or that lacks the member, gives none, so malformed log JSON
// yields none instead of an exception.
std::optional<std::int64_t> int_member(const nlohmann::json& object, std::string_view name) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  return as_int(*it);
}

bool same_value(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    // A float never equals an integer here, so 5.0 and 5 differ. An integer held unsigned and one
    // held signed compare by value, so 5u and 5 match.
    if (a.is_number_float() != b.is_number_float()) return false;
    if (a.is_number_float()) return a.get<double>() == b.get<double>();
    auto x = as_int(a);
    auto y = as_int(b);
    if (x && y) return *x == *y;
    return a == b;  // unsigned values past the signed range
  }
  // Past numbers, values of different JSON types never match.
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same_value(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Objects are compared key by key, with each key of a looked up in b; equal sizes then mean
    // the two hold the same keys.
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !same_value(it.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace undo_json

namespace {

using nlohmann::json;
using undo_json::as_int;
using undo_json::int_member;

// The array is indexed by UndoKind's value, so its order must follow the enum.
constexpr std::string_view kKindTexts[] = {
    "add_entry", "edit_entry", "delete_entry", "add_pause", "plan_pause", "cancel_planned_pause",
    "edit_pause", "delete_pause", "absence",
};

std::int64_t required_id(const json& before) {
  auto id = int_member(before, "id");
  if (!id) throw internal_error("journal d'annulation : « id » manque");
  return *id;
}

json optional_text(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

}  // namespace

std::string_view undo_kind_text(UndoKind kind) noexcept { return kKindTexts[static_cast<int>(kind)]; }

std::optional<UndoKind> undo_kind_from_text(std::string_view text) noexcept {
  // 9 is the count of texts in kKindTexts; a text not listed gives none.
  for (int i = 0; i < 9; ++i)
    if (kKindTexts[i] == text) return static_cast<UndoKind>(i);
  return std::nullopt;
}

std::string stored_json_text(const nlohmann::json& value) {
  // nlohmann::json keeps object members sorted by name; texts that are not UTF-8 must not fail.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Every column of the entry is written, with null wherever an optional value is empty, so undo can
// write the row back whole.
json entry_snapshot_json(const Entry& entry) {
  json out = json::object();
  out["id"] = entry.id;
  out["lot_id"] = entry.lot_id;
  out["start"] = entry.start;
  out["end"] = entry.end ? json(*entry.end) : json(nullptr);
  out["removed"] = entry.removed;
  out["note"] = optional_text(entry.note);
  out["source"] = entry.source ? json(std::string(source_text(*entry.source))) : json(nullptr);
  out["workdir"] = optional_text(entry.workdir);
  return out;
}

json entries_snapshot_json(Db& db, const std::vector<std::int64_t>& ids) {
  json out = json::array();
  // The statement is prepared once and reset for each id.
  Stmt stmt = db.prepare("SELECT id, lot_id, start_at, end_at, removed, note, source, workdir FROM entries WHERE id = ?1");
  for (std::int64_t id : ids) {
    stmt.reset();
    stmt.bind(1, id);
    // A missing row gives null in its place, keeping one item per id in the given order; the later
    // comparison then catches a row that has appeared or vanished.
    out.push_back(stmt.step() ? entry_snapshot_json(entry_from_row(stmt)) : json(nullptr));
  }
  return out;
}

// Only the id and bounds are kept, since a pause edit changes nothing else.
json pause_edit_snapshot_json(const Entry& earlier, const Entry& later) {
  json out = json::array();
  for (const Entry* entry : {&earlier, &later}) {
    json item = json::object();
    item["id"] = entry->id;
    item["start"] = entry->start;
    item["end"] = entry->end ? json(*entry->end) : json(nullptr);
    out.push_back(std::move(item));
  }
  return out;
}

json absence_snapshot_json(Db& db, const std::vector<std::string>& dates) {
  json out = json::array();
  for (const std::string& date : dates) {
    json item = json::object();
    item["date"] = date;
    // When absences are found for the date, only the first one is kept.
    auto found = absences_between(db, date, date);
    if (found.empty()) {
      // A null previous means the date had no absence, so undo deletes it.
      item["previous"] = nullptr;
    } else {
      json previous = json::object();
      previous["kind"] = std::string(absence_kind_text(found.front().kind));
      previous["minutes"] = found.front().minutes ? json(*found.front().minutes) : json(nullptr);
      item["previous"] = std::move(previous);
    }
    out.push_back(std::move(item));
  }
  return out;
}

json planned_pause_snapshot_json(Db& db, std::int64_t id) {
  Stmt stmt = db.prepare("SELECT day, from_at, to_at FROM planned_pauses WHERE id = ?1");
  stmt.bind_all(id);
  // JSON null is returned when no row has that id, which is how a cancelled or applied pause
  // shows.
  if (!stmt.step()) return nullptr;
  json out = json::object();
  out["id"] = id;
  out["day"] = stmt.text(0);
  out["from"] = stmt.int64(1);
  out["to"] = stmt.int64(2);
  return out;
}

json undo_current_rows(Db& db, std::string_view kind, const json& before) {
  // An unknown kind throws an internal error, both when logging and when undoing.
  auto known = undo_kind_from_text(kind);
  if (!known) throw internal_error("journal d'annulation : opération inconnue « " + std::string(kind) + " »");
  std::vector<std::int64_t> ids;
  switch (*known) {
    case UndoKind::add_entry:
    case UndoKind::edit_entry:
    case UndoKind::delete_entry:
      return entries_snapshot_json(db, {required_id(before)});
    case UndoKind::add_pause: {
      // The touched entries' ids and the created copies' ids are gathered together; an entry the
      // cut deleted shows as null.
      if (before.is_object()) {
        auto entries = before.find("entries");
        if (entries != before.end() && entries->is_array())
          for (const json& item : *entries)
            if (auto id = int_member(item, "id")) ids.push_back(*id);
        auto created = before.find("created");
        if (created != before.end() && created->is_array())
          for (const json& item : *created)
            if (auto id = as_int(item)) ids.push_back(*id);
      }
      return entries_snapshot_json(db, ids);
    }
    case UndoKind::edit_pause:
    case UndoKind::delete_pause:
      if (before.is_array())
        for (const json& item : before)
          if (auto id = int_member(item, "id")) ids.push_back(*id);
      return entries_snapshot_json(db, ids);
    case UndoKind::plan_pause:
    case UndoKind::cancel_planned_pause:
      // The result is wrapped in a one-item array; right after a cancel, the item is null.
      return json::array({planned_pause_snapshot_json(db, required_id(before))});
    case UndoKind::absence: {
      // Dates that are missing or not text are skipped.
      std::vector<std::string> dates;
      if (before.is_array())
        for (const json& item : before)
          if (item.is_object() && item.contains("date") && item["date"].is_string())
            dates.push_back(item["date"].get<std::string>());
      return absence_snapshot_json(db, dates);
    }
  }
  throw internal_error("journal d'annulation : opération inconnue « " + std::string(kind) + " »");
}

void push_undo(const OpContext& ctx, std::string_view day, UndoKind kind, const json& before) {
  // The after state is read at this point, so push_undo must follow the change and the day touch.
  // Called earlier, it would record the old rows, and the undo check would then find them changed.
  json after = undo_current_rows(ctx.db, undo_kind_text(kind), before);
  // The day's status is stored so that undo is refused once that status has changed.
  DayStatus status = day_status(ctx.db, day);
  ctx.db.run("INSERT INTO undo_log (at, day, kind, status, before, after) VALUES (?1, ?2, ?3, ?4, ?5, ?6)", ctx.now,
             day, undo_kind_text(kind), day_status_text(status), stored_json_text(before), stored_json_text(after));
  // Only the kUndoLogSize rows with the highest ids survive, oldest dropped first.
  ctx.db.run("DELETE FROM undo_log WHERE id NOT IN (SELECT id FROM undo_log ORDER BY id DESC LIMIT ?1)",
             kUndoLogSize);
}

std::optional<std::string> newest_undo_kind(Db& db) {
  // This returns the stored kind text as it is, whether or not it is known.
  return db.query_opt_text("SELECT kind FROM undo_log ORDER BY id DESC LIMIT 1");
}

}  // namespace pendro
