#include "store/migrations.h"

#include <string>

#include "store/db.h"

namespace pendro {
namespace {

// Entry i is the script for version i + 1. A file already at a version never runs that script
// again, so a schema change goes into a new entry appended at the end, not into an existing one.
constexpr const char* kScripts[] = {
    // 1: the first schema and its seeded rows.
    R"sql(
CREATE TABLE projects (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE parents (
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id),
  monday_id TEXT,
  label TEXT,
  pinned INTEGER NOT NULL DEFAULT 0,
  archived INTEGER NOT NULL DEFAULT 0,
  last_seen INTEGER
);
CREATE UNIQUE INDEX parents_monday ON parents(project_id, monday_id) WHERE monday_id IS NOT NULL;
CREATE TABLE subtasks (
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id),
  parent_id INTEGER REFERENCES parents(id),
  name TEXT NOT NULL,
  monday_item_id TEXT,
  is_base INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX subtasks_unique ON subtasks(project_id, COALESCE(parent_id, 0), name);
CREATE TABLE lots (
  id INTEGER PRIMARY KEY,
  project_id INTEGER NOT NULL REFERENCES projects(id),
  parent_id INTEGER REFERENCES parents(id),
  subtask_id INTEGER REFERENCES subtasks(id),
  name TEXT,
  source TEXT NOT NULL DEFAULT 'manual'
);
CREATE UNIQUE INDEX lots_unique ON lots(project_id, COALESCE(parent_id, 0), COALESCE(subtask_id, 0), COALESCE(name, ''));
CREATE TABLE entries (
  id INTEGER PRIMARY KEY,
  lot_id INTEGER NOT NULL REFERENCES lots(id),
  start_at INTEGER NOT NULL,
  end_at INTEGER,
  removed INTEGER NOT NULL DEFAULT 0,
  note TEXT,
  CHECK (end_at IS NULL OR end_at > start_at)
);
CREATE UNIQUE INDEX entries_one_open ON entries ((end_at IS NULL)) WHERE end_at IS NULL;
CREATE INDEX entries_by_start ON entries(start_at);
CREATE TABLE days (
  date TEXT PRIMARY KEY,
  status TEXT NOT NULL CHECK (status IN ('open', 'closed', 'declared', 'to_redeclare')),
  closed_at INTEGER,
  declared_at INTEGER,
  closed_totals TEXT,
  declared_totals TEXT
);
CREATE TABLE state (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  paused_lot_id INTEGER REFERENCES lots(id)
);
INSERT INTO state (id, paused_lot_id) VALUES (1, NULL);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
INSERT INTO settings (key, value) VALUES ('main_subtask', 'Front'), ('rounding_minutes', '0');
INSERT INTO projects (id, name, is_default) VALUES (1, 'Mon projet', 1);
INSERT INTO subtasks (project_id, parent_id, name, is_base)
  VALUES (1, NULL, 'Back', 1), (1, NULL, 'Front', 1), (1, NULL, 'Recettage', 1), (1, NULL, 'Maquette', 1);
)sql",
    // 2: how freely the assistant may act.
    "INSERT INTO settings (key, value) VALUES ('claude_autonomy', 'ask');",
    // 3: who started an entry, and from which folder.
    "ALTER TABLE entries ADD COLUMN source TEXT;"
    "ALTER TABLE entries ADD COLUMN workdir TEXT;",
    // 4: parent colours and forgotten subtasks.
    "ALTER TABLE parents ADD COLUMN color INTEGER;"
    "ALTER TABLE subtasks ADD COLUMN forgotten INTEGER NOT NULL DEFAULT 0;",
    // 5: project colour, goal, folders and archive flag.
    "ALTER TABLE projects ADD COLUMN color INTEGER;"
    "ALTER TABLE projects ADD COLUMN goal_minutes INTEGER;"
    "ALTER TABLE projects ADD COLUMN folders TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE projects ADD COLUMN archived INTEGER NOT NULL DEFAULT 0;",
    // 6: countdowns.
    "ALTER TABLE entries ADD COLUMN until INTEGER;"
    "ALTER TABLE entries ADD COLUMN ring_sent_at INTEGER;",
    // 7: absences, one row per day.
    R"sql(
CREATE TABLE absences (
  date TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('leave', 'worked', 'recovery')),
  minutes INTEGER CHECK (minutes IS NULL OR (minutes > 0 AND minutes <= 1440))
);
)sql",
    // 8: the undo log.
    R"sql(
CREATE TABLE undo_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  at INTEGER NOT NULL,
  day TEXT NOT NULL,
  kind TEXT NOT NULL,
  status TEXT NOT NULL,
  before TEXT NOT NULL
);
)sql",
    // 9: what the change left behind, so a later edit makes the undo stale.
    "ALTER TABLE undo_log ADD COLUMN after TEXT NOT NULL DEFAULT 'null';",
    // 10: breaks planned in advance.
    R"sql(
CREATE TABLE planned_pauses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  day TEXT NOT NULL,
  from_at INTEGER NOT NULL,
  to_at INTEGER NOT NULL,
  CHECK (to_at > from_at)
);
)sql",
};

// Ties the script count to kSchemaVersion: appending a script without raising the version, or the
// reverse, fails to compile.
static_assert(sizeof(kScripts) / sizeof(kScripts[0]) == kSchemaVersion);

void apply_version(Db& db, int version) {
  // Read inside the immediate transaction, so if another process migrated this version after the
  // caller read the version, this step does nothing.
  if (db.query_int("PRAGMA user_version") >= version) return;
  bool run_script = true;
  if (version == 9) {
    // A file may carry the column already (written by a build that added it by hand).
    run_script = db.query_int("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2", "undo_log", "after") == 0;
  }
  if (run_script) db.exec(kScripts[version - 1]);
  db.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

}  // namespace

const char* migration_script(int version) {
  // Versions outside 1..kSchemaVersion give nullptr instead of indexing past the array.
  if (version < 1 || version > kSchemaVersion) return nullptr;
  return kScripts[version - 1];
}

void migrate(Db& db, std::int64_t version_read) {
  // A file at or above the current version is left untouched: no transaction is opened and nothing
  // is written.
  if (version_read >= kSchemaVersion) return;
  // A negative version counts as 0, so every script runs. A file at 7 gets versions 8, 9 and 10,
  // each committed before the next begins.
  for (int v = static_cast<int>(version_read < 0 ? 0 : version_read) + 1; v <= kSchemaVersion; ++v) {
    db.exec("BEGIN IMMEDIATE");
    try {
      apply_version(db, v);
    } catch (...) {
      try {
        db.exec("ROLLBACK");
      } catch (...) {
      }
      throw;
    }
    // Committing per version means a failure at a later step leaves the earlier versions in place,
    // and the next migrate resumes from there.
    db.exec("COMMIT");
  }
}

}  // namespace pendro
