/*
 * Reads the current project's catalog: pinned and recent parents, base and own subtasks, and each
 * one's seconds since the local Monday midnight. read_catalog first gathers ids in display order
 * with query_ids. It then turns each id into details with read_parent or read_subtask, passing in
 * totals from week_totals, which runs one grouped query per kind. parent_details and
 * subtask_details serve a single item: they read with a zero total, then replace it with
 * week_seconds. The remaining functions are look-ups by task ID or subtask id that throw a
 * CoreError when nothing matches.
 */
#include "stopwatch/catalog.h"

#include <map>
#include <string>

#include "stopwatch/checks.h"
#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "store/settings.h"
#include "time/zone.h"

namespace pendro {
namespace {

// Caps the unpinned parents of read_catalog through LIMIT ?2; pinned ones are never capped.
constexpr std::int64_t kRecentParents = 30;

// Column 0 of every row, as ids.
template <class... Args>
std::vector<std::int64_t> query_ids(Db& db, std::string_view sql, const Args&... args) {
  std::vector<std::int64_t> out;
  Stmt stmt = db.prepare(sql);
  // The arguments fill ?1, ?2, ... in the order given, as the callers' SQL texts expect.
  stmt.bind_all(args...);
  while (stmt.step()) out.push_back(stmt.int64(0));
  return out;
}

// Column 0 of every row, as texts.
template <class... Args>
std::vector<std::string> query_texts(Db& db, std::string_view sql, const Args&... args) {
  std::vector<std::string> out;
  Stmt stmt = db.prepare(sql);
  stmt.bind_all(args...);
  while (stmt.step()) out.push_back(stmt.text(0));
  return out;
}

// The output keeps the order of ids, so each SQL ORDER BY decides the catalog's order.
template <class T, class Read>
std::vector<T> collect(const std::vector<std::int64_t>& ids, Read read) {
  std::vector<T> out;
  out.reserve(ids.size());
  for (std::int64_t id : ids) out.push_back(read(id));
  return out;
}

// Seconds of the entries in [?1, ?2), closed ones by a start index range, the open one on its own.
const std::string kWeekSum =
    "COALESCE(SUM(MIN(COALESCE(e.end_at, ?2), ?2) - MAX(e.start_at, ?1)), 0) FROM ("
    "SELECT lot_id, start_at, end_at FROM entries WHERE removed = 0 AND end_at IS NOT NULL AND start_at >= ?1 - " +
    std::to_string(kClosedEntryReach) +
    " AND start_at < ?2 AND end_at > ?1 "
    "UNION ALL SELECT lot_id, start_at, end_at FROM entries WHERE removed = 0 AND end_at IS NULL AND +start_at < ?2 "
    "AND ?2 > ?1) e JOIN lots l ON l.id = e.lot_id WHERE 1";

// The week's seconds of every parent (or subtask) in one pass; ids without time are absent.
std::map<std::int64_t, std::int64_t> week_totals(const OpContext& ctx, WeekFilter filter) {
  // Only one of these two fixed column texts is ever spliced into the SQL.
  const char* column = filter == WeekFilter::parent ? "l.parent_id" : "l.subtask_id";
  // kWeekSum ends in "WHERE 1", so " AND ... IS NOT NULL" attaches directly and drops lots with no
  // parent (or no subtask); GROUP BY then gives one sum per id.
  std::string sql = std::string("SELECT ") + column + ", " + kWeekSum + " AND " + column + " IS NOT NULL GROUP BY " + column;
  std::map<std::int64_t, std::int64_t> out;
  Stmt stmt = ctx.db.prepare(sql);
  // ?1 is the week start and ?2 is now. An entry from Sunday 23:00 to Monday 01:00 counts only its
  // 3600 s after Monday midnight, and an open entry started an hour ago counts 3600 s.
  stmt.bind_all(week_start_instant(ctx.zone, ctx.now), ctx.now);
  while (stmt.step()) out[stmt.int64(0)] = stmt.int64(1);
  return out;
}

// An id missing from the grouped result had no time this week, so it reads as 0.
std::int64_t total_of(const std::map<std::int64_t, std::int64_t>& totals, std::int64_t id) {
  auto it = totals.find(id);
  return it == totals.end() ? 0 : it->second;
}

ParentDetails read_parent(const OpContext& ctx, std::int64_t parent_id, std::int64_t week_total) {
  ParentDetails details;
  {
    // The inner scope destroys this statement before query_texts prepares the next one.
    Stmt stmt = ctx.db.prepare("SELECT monday_id, label, color, pinned, last_seen FROM parents WHERE id = ?1");
    stmt.bind_all(parent_id);
    // A missing row is reported as an internal error, not as parent_not_found.
    if (!stmt.step()) throw internal_error("Query returned no rows");
    details.monday_id = stmt.text(0);
    details.label = stmt.opt_text(1);
    details.color = stmt.opt_int64(2);
    details.pinned = stmt.int64(3) != 0;
    details.last_seen = stmt.opt_int64(4);
  }
  // Each name appears once, ordered by the lowest lot id that uses it. For example, lots 3 "Dev",
  // 5 "Review" and 7 "Dev" give ["Dev", "Review"].
  details.subtasks = query_texts(ctx.db,
                                 "SELECT s.name FROM lots l JOIN subtasks s ON s.id = l.subtask_id WHERE l.parent_id = ?1 "
                                 "GROUP BY s.name ORDER BY MIN(l.id)",
                                 parent_id);
  details.week_total = week_total;
  return details;
}

SubtaskDetails read_subtask(const OpContext& ctx, std::int64_t subtask_id, std::int64_t week_total) {
  SubtaskDetails details;
  // The LEFT JOIN keeps base subtasks, whose parent_id is NULL; their parent fields come back as
  // none.
  Stmt stmt = ctx.db.prepare(
      "SELECT s.name, p.monday_id, p.label, s.monday_item_id FROM subtasks s LEFT JOIN parents p ON p.id = s.parent_id "
      "WHERE s.id = ?1");
  stmt.bind_all(subtask_id);
  if (!stmt.step()) throw internal_error("Query returned no rows");
  details.id = subtask_id;
  details.name = stmt.text(0);
  details.parent_monday_id = stmt.opt_text(1);
  details.parent_label = stmt.opt_text(2);
  details.monday_item_id = stmt.opt_text(3);
  details.week_total = week_total;
  return details;
}

}  // namespace

std::int64_t week_start_instant(const LocalZone& zone, std::int64_t now) {
  std::int64_t today = local_day_number(zone, now);
  // Day 0 was a Thursday, so Monday is 3 days on. Adding 7 and taking % 7 again keeps the result
  // in 0..6 for negative days. For example, today = 4 gives 0 (a Monday), and today = -5 gives (-2
  // + 7) % 7 = 5 (a Saturday).
  std::int64_t since_monday = ((today + 3) % 7 + 7) % 7;  // day 0 was a Thursday
  return local_day_start(zone, today - since_monday);
}

std::int64_t week_seconds(const OpContext& ctx, WeekFilter filter, std::int64_t id) {
  // The filter is one of two fixed texts; the id is always bound.
  std::string sql = std::string("SELECT ") + kWeekSum + " AND " +
                    (filter == WeekFilter::parent ? "l.parent_id = ?3" : "l.subtask_id = ?3");
  // Without GROUP BY this yields one row, and the COALESCE in kWeekSum makes it 0 when nothing
  // matches.
  return ctx.db.query_int(sql, week_start_instant(ctx.zone, ctx.now), ctx.now, id);
}

ParentDetails parent_details(const OpContext& ctx, std::int64_t parent_id) {
  // read_catalog passes totals from its grouped pass instead; this path computes one id's sum on
  // its own.
  ParentDetails details = read_parent(ctx, parent_id, 0);
  details.week_total = week_seconds(ctx, WeekFilter::parent, parent_id);
  return details;
}

SubtaskDetails subtask_details(const OpContext& ctx, std::int64_t subtask_id) {
  SubtaskDetails details = read_subtask(ctx, subtask_id, 0);
  details.week_total = week_seconds(ctx, WeekFilter::subtask, subtask_id);
  return details;
}

Catalog read_catalog(const OpContext& ctx) {
  Db& db = ctx.db;
  Catalog catalog;
  catalog.projects = list_projects(ctx);
  const ProjectInfo* current = nullptr;
  for (const auto& project : catalog.projects) {
    if (project.current) {
      current = &project;
      break;
    }
  }
  // The current project is the first entry of list_projects flagged current; none flagged is an
  // internal error.
  if (!current) throw internal_error("aucun projet courant");
  catalog.project = *current;
  std::int64_t project = current->id;

  // Parents without a task ID are left out. The most recently seen come first, never-seen ones
  // (NULL) last, and ties go by newest id.
  auto pinned = query_ids(db,
                          "SELECT id FROM parents WHERE project_id = ?1 AND archived = 0 AND pinned = 1 AND monday_id IS "
                          "NOT NULL ORDER BY COALESCE(last_seen, 0) DESC, id DESC",
                          project);
  auto recent = query_ids(db,
                          "SELECT id FROM parents WHERE project_id = ?1 AND archived = 0 AND pinned = 0 AND monday_id IS "
                          "NOT NULL ORDER BY COALESCE(last_seen, 0) DESC, id DESC LIMIT ?2",
                          project, kRecentParents);
  // Only top-level subtasks still flagged base; retired ones (is_base = 0) are left out.
  auto base = query_ids(db,
                        "SELECT id FROM subtasks WHERE project_id = ?1 AND parent_id IS NULL AND is_base = 1 ORDER BY id",
                        project);
  // Own subtasks of non-archived parents, grouped by their parent's recency and then by subtask
  // id; forgotten ones are left out.
  auto own = query_ids(db,
                       "SELECT s.id FROM subtasks s JOIN parents p ON p.id = s.parent_id WHERE s.project_id = ?1 AND "
                       "s.forgotten = 0 AND p.archived = 0 ORDER BY COALESCE(p.last_seen, 0) DESC, p.id DESC, s.id",
                       project);
  catalog.main = get_setting(db, "main_subtask");

  // The week's totals come from one pass per kind rather than one per parent and subtask.
  auto parent_weeks = week_totals(ctx, WeekFilter::parent);
  auto subtask_weeks = week_totals(ctx, WeekFilter::subtask);
  // Appending the recent ids after the pinned ones puts pinned parents first in catalog.parents.
  pinned.insert(pinned.end(), recent.begin(), recent.end());
  catalog.parents = collect<ParentDetails>(
      pinned, [&](std::int64_t id) { return read_parent(ctx, id, total_of(parent_weeks, id)); });
  auto subtask = [&](std::int64_t id) { return read_subtask(ctx, id, total_of(subtask_weeks, id)); };
  catalog.base = collect<SubtaskDetails>(base, subtask);
  catalog.own = collect<SubtaskDetails>(own, subtask);
  return catalog;
}

std::vector<PinnedParentRow> pinned_parents(Db& db) {
  std::int64_t project = current_project_id(db);
  std::vector<PinnedParentRow> out;
  // Same filter and order as read_catalog's pinned list, but with only the display columns and no
  // week total.
  Stmt stmt = db.prepare(
      "SELECT monday_id, label, color FROM parents WHERE project_id = ?1 AND pinned = 1 AND archived = 0 AND monday_id "
      "IS NOT NULL ORDER BY COALESCE(last_seen, 0) DESC, id DESC");
  stmt.bind_all(project);
  while (stmt.step()) out.push_back({stmt.text(0), stmt.opt_text(1), stmt.opt_int64(2)});
  return out;
}

SubtaskNames subtask_names_for_parent(Db& db, const std::optional<std::string>& task_id) {
  // May throw invalid_monday_id. A none id is bound to ?1, and since SQL `=` never matches NULL,
  // own stays empty.
  std::optional<std::string> id = normalize_task_id(task_id);
  SubtaskNames names;
  // Read straight from settings: a missing main_subtask row throws internal_error.
  auto main = db.query_opt_text("SELECT value FROM settings WHERE key = 'main_subtask'");
  if (!main) throw internal_error("Query returned no rows");
  names.main = *main;
  // This query has no project condition, so base names of every project are listed.
  names.base = query_texts(db, "SELECT name FROM subtasks WHERE parent_id IS NULL AND is_base = 1 ORDER BY id");
  names.own = query_texts(db,
                          "SELECT s.name FROM subtasks s JOIN parents p ON p.id = s.parent_id WHERE p.monday_id = ?1 AND "
                          "s.forgotten = 0 ORDER BY s.id",
                          id);
  return names;
}

std::int64_t parent_id_by_task_id(Db& db, std::string_view task_id) {
  std::int64_t project = current_project_id(db);
  // No archived filter, so archived parents of the current project are found too.
  auto id = db.query_opt_int("SELECT id FROM parents WHERE project_id = ?1 AND monday_id = ?2", project, task_id);
  if (!id) throw CoreError(ErrorKind::parent_not_found, std::string(task_id));
  return *id;
}

SubtaskRow subtask_row(Db& db, std::int64_t subtask_id) {
  Stmt stmt = db.prepare("SELECT project_id, parent_id, name, is_base FROM subtasks WHERE id = ?1");
  stmt.bind_all(subtask_id);
  if (!stmt.step()) throw CoreError(ErrorKind::subtask_not_found, "n°" + std::to_string(subtask_id));
  return SubtaskRow{stmt.int64(0), stmt.opt_int64(1), stmt.text(2), stmt.int64(3) != 0};
}

}  // namespace pendro
