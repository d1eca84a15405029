// Taking back the newest logged change, once its day and its rows are found as the change left them.
#include <algorithm>
#include <string>

#include "time/absences.h"
#include "store/context.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "stopwatch/refusals.h"
#include "store/error.h"
#include "daybook/undo.h"
#include "daybook/undo_json.h"

namespace pendro {
namespace {

using nlohmann::json;
using undo_json::as_int;
using undo_json::int_member;

struct LogRow {
  std::int64_t id = 0;
  std::string day;
  std::string kind;
  std::string status;
  std::string before;
  std::string after;
};

std::int64_t required(const json& object, std::string_view name) {
  auto value = int_member(object, name);
  if (!value) throw internal_error("journal d'annulation : « " + std::string(name) + " » manque");
  return *value;
}

std::optional<std::int64_t> optional_int(const json& object, std::string_view name) {
  return int_member(object, name);
}

std::optional<std::string> optional_text(const json& object, std::string_view name) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool bool_member(const json& object, std::string_view name) {
  if (!object.is_object()) return false;
  auto it = object.find(name);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

const json& array_member(const json& object, std::string_view name) {
  static const json kEmpty = json::array();
  if (!object.is_object()) return kEmpty;
  auto it = object.find(name);
  return it != object.end() && it->is_array() ? *it : kEmpty;
}

const json& as_array(const json& value) {
  static const json kEmpty = json::array();
  return value.is_array() ? value : kEmpty;
}

json parse_stored(const std::string& text) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    throw internal_error(std::string("journal d'annulation illisible : ") + e.what());
  }
}

// The time the entries other than `excluded` leave around [start, end) within its day and before
// now: the entry to write back can be typed again anywhere inside it. None where another entry,
// the running one included, still lies over [start, end): no one change to the entry met would
// free it.
std::optional<FreeSpan> free_around(const OpContext& ctx, std::int64_t start, std::int64_t end,
                                    std::pair<std::int64_t, std::int64_t> excluded) {
  std::int64_t midnight = local_day_start(ctx.zone, local_day_number(ctx.zone, start));
  std::int64_t next_midnight = next_local_midnight(ctx.zone, start);
  // Entries never cross a midnight once settled: the day's own are the only ones to look at.
  bool crowded = ctx.db.query_int(
                     "SELECT EXISTS (SELECT 1 FROM entries WHERE removed = 0 AND id NOT IN (?1, ?2) AND start_at >= ?3 "
                     "AND start_at < ?5 AND COALESCE(end_at, ?6) > ?4)",
                     excluded.first, excluded.second, midnight, start, end, ctx.now) != 0;
  if (crowded) return std::nullopt;
  auto before = ctx.db.query_opt_int(
      "SELECT MAX(end_at) FROM entries WHERE removed = 0 AND id NOT IN (?1, ?2) AND end_at IS NOT NULL "
      "AND end_at <= ?3 AND start_at >= ?4 AND start_at < ?3",
      excluded.first, excluded.second, start, midnight);
  auto after = ctx.db.query_opt_int(
      "SELECT MIN(start_at) FROM entries WHERE removed = 0 AND id NOT IN (?1, ?2) AND start_at >= ?3 AND start_at < ?4",
      excluded.first, excluded.second, end, next_midnight);
  return FreeSpan{.start = std::max(midnight, before.value_or(midnight)),
                  .end = std::min({next_midnight, ctx.now, after.value_or(next_midnight)})};
}

// The span an entry is written back with must be free, also when it was open: it then runs until
// now again, so nothing may have run since its start and no other entry may be running. A refusal
// names the entry it would have brought back beside the one it met: the user pressed Undo and
// typed nothing, so the page tells both.
void check_restored_span(const OpContext& ctx, std::int64_t id, std::int64_t lot_id, std::int64_t start,
                         std::optional<std::int64_t> end) {
  try {
    if (end) {
      check_entry_span(ctx, start, *end, id);
    } else {
      check_running_span(ctx, start, id);
    }
  } catch (CoreError& error) {
    RefusalFacts facts = error.facts().value_or(RefusalFacts{});
    facts.restored = met_entry(ctx, id, lot_id, start, end.value_or(std::max(start, ctx.now)), !end);
    if (end && facts.entry) facts.free = free_around(ctx, start, *end, {id, facts.entry->id});
    throw std::move(error).with(std::move(facts));
  }
}

// Writes an entry back with every column the snapshot holds.
void write_entry(Db& db, const char* verb, const json& snapshot, std::int64_t id, std::int64_t lot_id,
                 std::int64_t start, std::optional<std::int64_t> end) {
  std::string sql = std::string(verb) +
                    " INTO entries (id, lot_id, start_at, end_at, removed, note, source, workdir) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
  db.run(sql, id, lot_id, start, end, bool_member(snapshot, "removed"), optional_text(snapshot, "note"),
         optional_text(snapshot, "source"), optional_text(snapshot, "workdir"));
}

void restore_absences(Db& db, const json& before) {
  for (const json& item : as_array(before)) {
    auto date = optional_text(item, "date");
    if (!date) throw internal_error("journal d'annulation : date manquante");
    auto previous = item.find("previous");
    if (previous != item.end() && previous->is_object()) {
      auto kind = absence_kind_from_text(optional_text(*previous, "kind").value_or(""));
      if (!kind) throw internal_error("journal d'annulation : motif inconnu");
      upsert_absence(db, *date, *kind, optional_int(*previous, "minutes"));
    } else {
      db.run("DELETE FROM absences WHERE date = ?1", *date);
    }
  }
}

void restore(const OpContext& ctx, const LogRow& row, UndoKind kind, const json& before) {
  Db& db = ctx.db;
  switch (kind) {
    case UndoKind::absence:
      restore_absences(db, before);
      return;
    case UndoKind::add_entry:
      db.run("DELETE FROM entries WHERE id = ?1", required(before, "id"));
      break;
    case UndoKind::add_pause:
      for (const json& item : array_member(before, "created"))
        if (auto id = as_int(item)) db.run("DELETE FROM entries WHERE id = ?1", *id);
      for (const json& item : array_member(before, "entries")) {
        std::int64_t id = required(item, "id");
        std::int64_t lot_id = required(item, "lot_id");
        std::int64_t start = required(item, "start");
        write_entry(db, "INSERT OR REPLACE", item, id, lot_id, start, optional_int(item, "end"));
      }
      break;
    case UndoKind::edit_entry: {
      std::int64_t id = required(before, "id");
      std::int64_t start = required(before, "start");
      auto end = optional_int(before, "end");
      std::int64_t lot_id = required(before, "lot_id");
      check_restored_span(ctx, id, lot_id, start, end);
      // An edit may have moved the entry to another date: that date loses it again and is touched too.
      auto moved_from = db.query_opt_int("SELECT start_at FROM entries WHERE id = ?1", id);
      db.run("UPDATE entries SET lot_id = ?1, start_at = ?2, end_at = ?3, note = ?4 WHERE id = ?5", lot_id, start, end,
             optional_text(before, "note"), id);
      touch_day(ctx, row.day);
      if (moved_from) {
        std::string other_day = local_date_text(ctx.zone, *moved_from);
        if (other_day != row.day) touch_day(ctx, other_day);
      }
      return;
    }
    case UndoKind::delete_entry: {
      std::int64_t start = required(before, "start");
      auto end = optional_int(before, "end");
      std::int64_t id = required(before, "id");
      std::int64_t lot_id = required(before, "lot_id");
      check_restored_span(ctx, id, lot_id, start, end);
      write_entry(db, "INSERT", before, id, lot_id, start, end);
      break;
    }
    case UndoKind::edit_pause:
    case UndoKind::delete_pause:
      for (const json& item : as_array(before)) {
        std::int64_t start = required(item, "start");
        auto end = optional_int(item, "end");
        std::int64_t id = required(item, "id");
        db.run("UPDATE entries SET start_at = ?1, end_at = ?2 WHERE id = ?3", start, end, id);
      }
      break;
    case UndoKind::plan_pause:
      db.run("DELETE FROM planned_pauses WHERE id = ?1", required(before, "id"));
      return;
    case UndoKind::cancel_planned_pause: {
      std::int64_t id = required(before, "id");
      std::int64_t from = required(before, "from");
      std::int64_t to = required(before, "to");
      db.run("INSERT INTO planned_pauses (id, day, from_at, to_at) VALUES (?1, ?2, ?3, ?4)", id,
             optional_text(before, "day"), from, to);
      return;
    }
  }
  // Every kind that changed entries lands here.
  touch_day(ctx, row.day);
}

}  // namespace

UndoOutcome undo_last(const OpContext& ctx) {
  LogRow row;
  {
    Stmt stmt = ctx.db.prepare("SELECT id, day, kind, status, before, after FROM undo_log ORDER BY id DESC LIMIT 1");
    if (!stmt.step()) throw CoreError(ErrorKind::nothing_to_undo);
    row = LogRow{stmt.int64(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.text(4), stmt.text(5)};
  }
  if (day_status_text(day_status(ctx.db, row.day)) != row.status) throw CoreError(ErrorKind::day_closed, row.day);

  json before = parse_stored(row.before);
  json after = parse_stored(row.after);
  // Written and read back as "after" was, so that a text that is not valid UTF-8 compares alike.
  json current = json::parse(stored_json_text(undo_current_rows(ctx.db, row.kind, before)));
  if (!undo_json::same_value(current, after)) {
    ctx.db.run("DELETE FROM undo_log WHERE id = ?1", row.id);
    return UndoOutcome{true, {}};
  }

  auto kind = undo_kind_from_text(row.kind);
  if (!kind) throw internal_error("journal d'annulation : opération inconnue « " + row.kind + " »");
  restore(ctx, row, *kind, before);
  ctx.db.run("DELETE FROM undo_log WHERE id = ?1", row.id);
  return UndoOutcome{false, UndoResult{row.kind, row.day}};
}

}  // namespace pendro
