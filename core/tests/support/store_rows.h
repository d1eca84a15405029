// Rows written straight into a test database: lots, entries, planned pauses and day statuses,
// so a test states the timeline it starts from in a few lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace pendro::testing {

// A lot of the default project named by a free name (no parent, no subtask).
inline std::int64_t named_lot(Db& db, const std::string& name, std::int64_t project = 1) {
  db.run("INSERT INTO lots (project_id, name) VALUES (?1, ?2)", project, name);
  return db.last_insert_rowid();
}

// A closed entry when `end` is given, else the open one.
inline std::int64_t add_row(Db& db, std::int64_t lot, std::int64_t start, std::optional<std::int64_t> end,
                            std::optional<std::string> note = std::nullopt) {
  db.run("INSERT INTO entries (lot_id, start_at, end_at, note) VALUES (?1, ?2, ?3, ?4)", lot, start, end, note);
  return db.last_insert_rowid();
}

inline std::int64_t plan_pause(Db& db, const std::string& day, std::int64_t from, std::int64_t to) {
  db.run("INSERT INTO planned_pauses (day, from_at, to_at) VALUES (?1, ?2, ?3)", day, from, to);
  return db.last_insert_rowid();
}

inline void set_day_status(Db& db, const std::string& day, const std::string& status) {
  db.run("INSERT INTO days (date, status, closed_at, closed_totals) VALUES (?1, ?2, 0, '{}') "
         "ON CONFLICT(date) DO UPDATE SET status = ?2",
         day, status);
}

inline std::int64_t count_rows(Db& db, const std::string& where = "1") {
  return db.query_int("SELECT COUNT(*) FROM entries WHERE " + where);
}

}  // namespace pendro::testing
