/*
 * Applies catalog edits: projects, parent tasks, base and own subtasks, and the main subtask
 * setting. Each function first runs its checks, through the checks.h helpers or the
 * project_exists, parent_id_by_task_id and subtask_row look-ups, so a failing check throws before
 * its writes. Then it runs its UPDATE or INSERT. The functions that return details read the row
 * back through project_by_id, parent_details or subtask_details. Top-level subtasks are retired by
 * clearing is_base rather than deleted, and an own subtask that some lot uses is flagged forgotten
 * instead of removed.
 */
#include "stopwatch/catalog_edit.h"

#include "stopwatch/checks.h"
#include "store/context.h"
#include "store/db.h"
#include "store/error.h"
#include "store/settings.h"

namespace pendro {
namespace {

// Parent colours run from 0 to kMaxColor inclusive; none means automatic.
constexpr std::int64_t kMaxColor = 5;

// Newline-separated with no trailing newline: {"a", "b"} gives "a\nb", and an empty list gives "".
std::string join_folders(const std::vector<std::string>& folders) {
  std::string out;
  for (const auto& folder : folders) {
    if (!out.empty()) out += '\n';
    out += folder;
  }
  return out;
}

// Negative values fail too: the colour is read as an unsigned number.
bool color_out_of_range(std::optional<std::int64_t> color) {
  // None is never out of range, since it stands for the automatic colour.
  return color && (*color < 0 || *color > kMaxColor);
}

}  // namespace

ProjectInfo create_project(const OpContext& ctx, const ProjectRequest& request) {
  ProjectRequest clean = validate_project(ctx.db, request, std::nullopt);
  // A new project is never the default; make_default_project moves the flag.
  ctx.db.run("INSERT INTO projects (name, is_default, color, goal_minutes, folders) VALUES (?1, 0, ?2, ?3, ?4)",
             clean.name, clean.color, clean.goal_minutes, join_folders(clean.folders));
  std::int64_t id = ctx.db.last_insert_rowid();
  std::int64_t default_id = default_project_id(ctx.db);
  // Copies only the names of the default project's top-level base subtasks, in id order. Item IDs
  // and history stay with the originals.
  ctx.db.run(
      "INSERT INTO subtasks (project_id, parent_id, name, is_base) SELECT ?1, NULL, name, 1 FROM subtasks "
      "WHERE project_id = ?2 AND parent_id IS NULL AND is_base = 1 ORDER BY id",
      id, default_id);
  return project_by_id(ctx, id);
}

ProjectInfo edit_project(const OpContext& ctx, std::int64_t id, const ProjectRequest& request) {
  // The existence check runs before validation, so an unknown id is reported first.
  project_exists(ctx.db, id);
  ProjectRequest clean = validate_project(ctx.db, request, id);
  ctx.db.run("UPDATE projects SET name = ?1, color = ?2, goal_minutes = ?3, folders = ?4 WHERE id = ?5", clean.name,
             clean.color, clean.goal_minutes, join_folders(clean.folders), id);
  return project_by_id(ctx, id);
}

void make_default_project(const OpContext& ctx, std::int64_t id) {
  project_exists(ctx.db, id);
  // One statement covers every non-archived project plus the target, setting is_default to 1 only
  // for the target. For example, with 1 the default and 3 archived, make_default_project(3) leaves
  // 1 at 0 and 3 at 1 and unarchived.
  ctx.db.run("UPDATE projects SET is_default = (id = ?1), archived = 0 WHERE archived = 0 OR id = ?1", id);
}

void archive_project(const OpContext& ctx, std::int64_t id, bool archived) {
  project_exists(ctx.db, id);
  // Only archiving the default is refused; unarchiving it is allowed.
  if (archived && id == default_project_id(ctx.db)) throw CoreError(ErrorKind::default_project);
  ctx.db.run("UPDATE projects SET archived = ?1 WHERE id = ?2", archived, id);
}

ParentDetails add_parent(const OpContext& ctx, std::string_view monday_id, const std::optional<std::string>& label) {
  std::string task_id = require_task_id(monday_id);
  std::optional<std::string> clean_label = check_label(label, "Le libellé");
  std::int64_t project = current_project_id(ctx.db);
  // An existing row for this project and task ID is left untouched by ON CONFLICT DO NOTHING.
  ctx.db.run("INSERT INTO parents (project_id, monday_id) VALUES (?1, ?2) ON CONFLICT DO NOTHING", project, task_id);
  // Runs for new and existing rows alike: pins and unarchives, and COALESCE keeps the stored label
  // when none is given.
  ctx.db.run(
      "UPDATE parents SET pinned = 1, archived = 0, label = COALESCE(?1, label) WHERE project_id = ?2 AND "
      "monday_id = ?3",
      clean_label, project, task_id);
  return parent_details(ctx, parent_id_by_task_id(ctx.db, task_id));
}

void edit_parent(const OpContext& ctx, std::string_view monday_id, const std::optional<std::string>& label,
                 std::optional<std::int64_t> color) {
  // The parent look-up comes before the label and colour checks, so an unknown task ID is reported
  // first.
  std::int64_t parent = parent_id_by_task_id(ctx.db, require_task_id(monday_id));
  std::optional<std::string> clean_label = check_label(label, "Le libellé");
  if (color_out_of_range(color)) {
    throw CoreError(ErrorKind::invalid_setting, "la couleur d'un parent va de 0 à " + std::to_string(kMaxColor) +
                                                    " (reçu " + std::to_string(*color) + ")");
  }
  // Both fields are replaced outright, so none clears the label or colour.
  ctx.db.run("UPDATE parents SET label = ?1, color = ?2 WHERE id = ?3", clean_label, color, parent);
}

void pin_parent(const OpContext& ctx, std::string_view monday_id, bool pinned) {
  std::int64_t parent = parent_id_by_task_id(ctx.db, require_task_id(monday_id));
  ctx.db.run("UPDATE parents SET pinned = ?1 WHERE id = ?2", pinned, parent);
}

void archive_parent(const OpContext& ctx, std::string_view monday_id) {
  std::int64_t parent = parent_id_by_task_id(ctx.db, require_task_id(monday_id));
  // Archiving also unpins the parent.
  ctx.db.run("UPDATE parents SET archived = 1, pinned = 0 WHERE id = ?1", parent);
}

SubtaskDetails add_base_subtask(const OpContext& ctx, std::string_view name) {
  std::string clean = check_subtask_name(name);
  std::int64_t project = current_project_id(ctx.db);
  std::optional<std::int64_t> id;
  bool is_base = false;
  {
    // Finds a top-level subtask of this project with exactly this name, whether still base or
    // retired.
    Stmt found =
        ctx.db.prepare("SELECT id, is_base FROM subtasks WHERE project_id = ?1 AND parent_id IS NULL AND name = ?2");
    found.bind_all(project, clean);
    if (found.step()) {
      id = found.int64(0);
      is_base = found.int64(1) == 1;
    }
  }
  // An active base subtask with this name is a duplicate; a retired one is revived below.
  if (id && is_base) throw CoreError(ErrorKind::name_taken, clean);
  if (id) {
    // A retired subtask comes back with its id, item ID and history.
    ctx.db.run("UPDATE subtasks SET is_base = 1 WHERE id = ?1", *id);
  } else {
    ctx.db.run("INSERT INTO subtasks (project_id, parent_id, name, is_base) VALUES (?1, NULL, ?2, 1)", project, clean);
    id = ctx.db.last_insert_rowid();
  }
  return subtask_details(ctx, *id);
}

void edit_subtask(const OpContext& ctx, std::int64_t id, const std::optional<std::string>& name,
                  const std::optional<std::string>& monday_item_id) {
  SubtaskRow row = subtask_row(ctx.db, id);
  if (monday_item_id) {
    // A top-level subtask refuses an item ID even when the name is also given.
    if (!row.parent_id) {
      throw CoreError(ErrorKind::invalid_setting,
                      "l'ID d'une sous-tâche de base dépend du parent : il se pose sur la sous-tâche propre à ce "
                      "parent");
    }
    // A blank item ID normalizes to none, which clears the stored one; an unreadable one throws
    // invalid_monday_id.
    ctx.db.run("UPDATE subtasks SET monday_item_id = ?1 WHERE id = ?2", normalize_task_id(monday_item_id), id);
  }
  if (!name) return;
  std::string clean = check_subtask_name(*name);
  // Trimming can make the new name equal the old one, in which case nothing is written.
  if (clean == row.name) return;
  // COALESCE(parent_id, 0) lets two top-level subtasks (NULL parent) compare equal, and id <> ?4
  // skips the subtask itself. Retired base subtasks of the same name count as taken.
  bool taken = ctx.db.query_int(
                   "SELECT EXISTS (SELECT 1 FROM subtasks WHERE project_id = ?1 AND COALESCE(parent_id, 0) = "
                   "COALESCE(?2, 0) AND name = ?3 AND id <> ?4)",
                   row.project_id, row.parent_id, clean, id) != 0;
  if (taken) throw CoreError(ErrorKind::name_taken, clean);
  ctx.db.run("UPDATE subtasks SET name = ?1 WHERE id = ?2", clean, id);
  // Keeps main_subtask pointing at the renamed base subtask.
  if (row.is_base && get_setting(ctx.db, "main_subtask") == row.name) {
    ctx.db.run("UPDATE settings SET value = ?1 WHERE key = 'main_subtask'", clean);
  }
}

void remove_subtask(const OpContext& ctx, std::int64_t id) {
  SubtaskRow row = subtask_row(ctx.db, id);
  // An own subtask: kept as forgotten when any lot refers to it, otherwise deleted.
  if (row.parent_id) {
    bool used = ctx.db.query_int("SELECT EXISTS (SELECT 1 FROM lots WHERE subtask_id = ?1)", id) != 0;
    if (used) {
      ctx.db.run("UPDATE subtasks SET forgotten = 1 WHERE id = ?1", id);
    } else {
      ctx.db.run("DELETE FROM subtasks WHERE id = ?1", id);
    }
    return;
  }
  // The main subtask cannot be retired; set another main first.
  if (row.is_base && get_setting(ctx.db, "main_subtask") == row.name) {
    throw CoreError(ErrorKind::main_subtask, row.name);
  }
  // Retiring keeps the row, so add_base_subtask can bring it back with its id.
  ctx.db.run("UPDATE subtasks SET is_base = 0 WHERE id = ?1", id);
}

void set_main_subtask(const OpContext& ctx, std::string_view name) {
  std::string clean = check_subtask_name(name);
  // No project condition: a base subtask of any project qualifies.
  bool exists = ctx.db.query_int(
                    "SELECT EXISTS (SELECT 1 FROM subtasks WHERE parent_id IS NULL AND is_base = 1 AND name = ?1)",
                    clean) != 0;
  if (!exists) throw CoreError(ErrorKind::subtask_not_found, "de base « " + clean + " »");
  ctx.db.run("UPDATE settings SET value = ?1 WHERE key = 'main_subtask'", clean);
}

}  // namespace pendro
