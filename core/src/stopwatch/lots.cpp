/*
 * Turns a lot request into rows of parents, subtasks and lots, reusing existing rows and creating
 * only what is missing. It also reads a lot back as LotDetails for display labels. check_lot_input
 * cleans the five texts first. resolve_lot then finds or creates the parent, picks the subtask,
 * attaches any item ID, and finally finds or inserts the lot. LotDetailsReader keeps one prepared
 * statement and a list of lots already read, so repeated reads of one lot cost one query.
 */
#include "stopwatch/lots.h"

#include <string_view>

#include "stopwatch/checks.h"
#include "store/context.h"
#include "store/db.h"
#include "store/error.h"
#include "text/unicode.h"

namespace pendro {
namespace {

// The row itself, not the settings store's default: a lot named by a task ID alone needs a name.
std::string main_subtask_name(Db& db) {
  auto value = db.query_opt_text("SELECT value FROM settings WHERE key = 'main_subtask'");
  // A missing main_subtask row is an internal error rather than a default.
  if (!value) throw internal_error("Query returned no rows");
  return *value;
}

std::int64_t find_or_create_parent(const OpContext& ctx, std::int64_t project, const std::string& task_id,
                                   const std::optional<std::string>& label) {
  // Parents are keyed by project and task ID, and a new one is inserted before the shared update.
  // A label of none keeps the stored one, because that update goes through COALESCE.
  auto id = ctx.db.query_opt_int("SELECT id FROM parents WHERE project_id = ?1 AND monday_id = ?2", project, task_id);
  std::int64_t parent;
  if (id) {
    parent = *id;
  } else {
    ctx.db.run("INSERT INTO parents (project_id, monday_id) VALUES (?1, ?2)", project, task_id);
    parent = ctx.db.last_insert_rowid();
  }
  // Naming a parent takes it back into use; its pinned flag stays as it is.
  ctx.db.run("UPDATE parents SET last_seen = ?1, label = COALESCE(?2, label), archived = 0 WHERE id = ?3", ctx.now,
             label, parent);
  return parent;
}

std::optional<std::int64_t> own_subtask(Db& db, std::int64_t project, std::int64_t parent, const std::string& name) {
  auto id = db.query_opt_int("SELECT id FROM subtasks WHERE project_id = ?1 AND parent_id = ?2 AND name = ?3", project,
                             parent, name);
  // Finding a subtask this way also clears its forgotten flag.
  if (id) db.run("UPDATE subtasks SET forgotten = 0 WHERE id = ?1", *id);
  return id;
}

std::int64_t insert_subtask(Db& db, std::int64_t project, std::optional<std::int64_t> parent, const std::string& name) {
  db.run("INSERT INTO subtasks (project_id, parent_id, name, is_base) VALUES (?1, ?2, ?3, 0)", project, parent, name);
  return db.last_insert_rowid();
}

std::int64_t find_or_create_subtask(Db& db, std::int64_t project, std::optional<std::int64_t> parent,
                                    const std::string& name) {
  // The lookup order is the parent's own subtask, then a parent-less one of the same name, else a
  // new row under the parent. For example, with a base subtask Front and no own Front under parent
  // 5, parent 5 reuses the base row.
  if (parent) {
    if (auto id = own_subtask(db, project, *parent, name)) return *id;
  }
  // A base subtask, or a parent-less one kept for history.
  if (auto id = db.query_opt_int("SELECT id FROM subtasks WHERE project_id = ?1 AND parent_id IS NULL AND name = ?2",
                                 project, name)) {
    return *id;
  }
  return insert_subtask(db, project, parent, name);
}

}  // namespace

LotInput check_lot_input(const LotInput& input) {
  LotInput out;
  out.parent_monday_id = normalize_task_id(input.parent_monday_id);
  out.parent_label = check_label(input.parent_label, "Le libellé");
  out.name = check_label(input.name, "Le nom de la tâche");
  out.subtask = check_label(input.subtask, "La sous-tâche");
  out.subtask_monday_id = normalize_task_id(input.subtask_monday_id);
  // A lot needs a task ID or a name; having neither is reference_missing.
  if (!out.parent_monday_id && !out.name) throw CoreError(ErrorKind::reference_missing);
  return out;
}

std::int64_t resolve_lot(const OpContext& ctx, std::int64_t project_id, const LotInput& input,
                         std::optional<EntrySource> source) {
  Db& db = ctx.db;
  std::optional<std::int64_t> parent;
  if (input.parent_monday_id) parent = find_or_create_parent(ctx, project_id, *input.parent_monday_id, input.parent_label);

  std::optional<std::string> subtask_name = input.subtask;
  // A task ID without a subtask falls back to the main subtask setting, while a lot with only a
  // name and no subtask gets none.
  if (!subtask_name && parent) subtask_name = main_subtask_name(db);

  std::optional<std::int64_t> subtask;
  if (subtask_name) {
    subtask = find_or_create_subtask(db, project_id, parent, *subtask_name);
    if (input.subtask_monday_id) {
      if (parent) {
        // The item ID belongs to this parent's own subtask: a base subtask gets an own twin.
        auto stored_name = db.query_opt_text("SELECT name FROM subtasks WHERE id = ?1", *subtask);
        if (!stored_name) throw internal_error("Query returned no rows");
        auto own = own_subtask(db, project_id, *parent, *stored_name);
        // An own subtask found here has already been made active again by own_subtask; a base one
        // is copied by name under the parent.
        subtask = own ? *own : insert_subtask(db, project_id, parent, *stored_name);
      }
      // Without a parent, the item ID is written on whichever row find_or_create_subtask returned,
      // base rows included.
      db.run("UPDATE subtasks SET monday_item_id = ?1 WHERE id = ?2", *input.subtask_monday_id, *subtask);
    }
  }

  // COALESCE makes a missing parent, subtask or name match 0 or '', so an empty name and no name
  // find the same lot.
  if (auto lot = db.query_opt_int(
          "SELECT id FROM lots WHERE project_id = ?1 AND COALESCE(parent_id, 0) = COALESCE(?2, 0) AND "
          "COALESCE(subtask_id, 0) = COALESCE(?3, 0) AND COALESCE(name, '') = COALESCE(?4, '')",
          project_id, parent, subtask, input.name)) {
    return *lot;
  }
  db.run("INSERT INTO lots (project_id, parent_id, subtask_id, name, source) VALUES (?1, ?2, ?3, ?4, ?5)", project_id,
         parent, subtask, input.name, source_text(source.value_or(EntrySource::manual)));
  return db.last_insert_rowid();
}

LotDetails lot_details(Db& db, std::int64_t lot_id) { return LotDetailsReader(db).read(lot_id); }

LotDetails LotDetailsReader::read(std::int64_t lot_id) {
  // A day or a recent list holds a handful of lots: a plain search beats a map.
  for (const auto& lot : seen_) {
    if (lot.id == lot_id) return lot;
  }
  // The statement is prepared on the first miss and then reused; reset clears the previous step
  // before binding.
  if (!stmt_) {
    stmt_.emplace(db_.prepare(
        "SELECT l.id, p.monday_id, p.label, s.name, s.monday_item_id, l.name, p.color FROM lots l "
        "LEFT JOIN parents p ON p.id = l.parent_id LEFT JOIN subtasks s ON s.id = l.subtask_id WHERE l.id = ?1"));
  }
  Stmt& stmt = *stmt_;
  stmt.reset();
  stmt.bind_all(lot_id);
  // An unknown lot id is an internal error.
  if (!stmt.step()) throw internal_error("Query returned no rows");
  seen_.push_back(LotDetails{stmt.int64(0), stmt.opt_text(1), stmt.opt_text(2), stmt.opt_text(3), stmt.opt_text(4),
                             stmt.opt_text(5), stmt.opt_int64(6)});
  return seen_.back();
}

std::string lot_short_label(const LotDetails& lot) {
  if (lot.parent_monday_id) return *lot.parent_monday_id;
  if (lot.name) return *lot.name;
  return "?";
}

std::string lot_label(const LotDetails& lot) {
  if (!lot.subtask) return lot_short_label(lot);
  // For example, subtask Front on task 1234 gives "Front sur 1234"; without a task ID it gives
  // "Front · " plus the name, or "?" when there is no name.
  if (lot.parent_monday_id) return *lot.subtask + " sur " + *lot.parent_monday_id;
  return *lot.subtask + " · " + lot.name.value_or("?");
}

std::string lot_title(const LotDetails& lot) {
  // A blank parent label falls back to the short label: the task ID, then the name, then "?".
  if (lot.parent_label && !is_blank(*lot.parent_label)) {
    return *lot.parent_label;
  }
  return lot_short_label(lot);
}

std::string lot_title_with_subtask(const LotDetails& lot) {
  std::string title = lot_title(lot);
  if (lot.subtask) title += " · " + *lot.subtask;
  return title;
}

}  // namespace pendro
