/*
 * Builds a repeatable benchmark database and the scratch folders that hold it. ScratchFolder
 * claims a new folder under the system's temporary folder and removes it with everything in it
 * when destroyed. build_history deletes any earlier database files at the path, opens a fresh
 * database and, inside one transaction, adds projects, then parents, then lots tied to them, then
 * entries day by day, closing the older days. A fixed-seed generator drives every random choice,
 * so the same path contents come back for the same shape, zone and `now`.
 */
#include "five_year_db.h"

#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "time/dates.h"
#include "store/db.h"
#include "time/zone.h"

namespace pendro::bench {
namespace {

// Pairs a lot's row id with its parent's id when it has one, so each entry on that lot can also
// update the parent's last_seen.
struct Lot {
  std::int64_t id;
  std::optional<std::int64_t> parent;
};

}  // namespace

ScratchFolder::ScratchFolder() {
  std::random_device rd;
  // create_directory returns false when the name is already taken, so a clash just draws another
  // number; after 100 clashes the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("pendro-bench-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

BuiltHistory build_history(const std::string& path, const LocalZone& zone, std::int64_t now, const HistoryShape& shape) {
  // The -wal and -shm files go too, so journal files left by an earlier run are not picked up by
  // the new database.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  Db db = open_db(path);
  std::mt19937 random(20260101);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

  BuiltHistory built;
  Transaction tx(db);

  // Project 1 is already in the database and counts as the first, so the loop inserts
  // shape.projects - 1 rows: 10 gives 9 inserts.
  std::vector<std::int64_t> projects{1};
  for (int i = 1; i < shape.projects; ++i) {
    db.run("INSERT INTO projects (name, color, folders) VALUES (?1, ?2, ?3)", "Projet " + std::to_string(i), i % 6,
           "/home/ana/code/projet-" + std::to_string(i));
    projects.push_back(db.last_insert_rowid());
  }
  built.projects = static_cast<int>(projects.size());

  std::vector<std::int64_t> base_subtasks;
  {
    Stmt stmt = db.prepare("SELECT id FROM subtasks WHERE project_id = 1 AND is_base = 1 ORDER BY id");
    while (stmt.step()) base_subtasks.push_back(stmt.int64(0));
  }

  std::vector<std::int64_t> parents;
  std::vector<std::int64_t> parent_project;
  for (int i = 0; i < shape.parents; ++i) {
    std::int64_t project = projects[i % projects.size()];
    db.run("INSERT INTO parents (project_id, monday_id, label, pinned) VALUES (?1, ?2, ?3, ?4)", project,
           "T-" + std::to_string(1000 + i), "Tâche " + std::to_string(i), i % 17 == 0);
    parents.push_back(db.last_insert_rowid());
    parent_project.push_back(project);
  }

  std::vector<Lot> lots;
  for (int i = 0; i < shape.lots; ++i) {
    // The first 2 × parents lots belong to parents, two per parent: with 120 parents and 300 lots,
    // lots 0–119 have no name, 120–239 are named "suite", and 240–299 are free lots.
    if (i < 2 * shape.parents && !parents.empty()) {
      std::size_t p = static_cast<std::size_t>(i) % parents.size();
      std::optional<std::int64_t> subtask;
      // Only parents of project 1 get a subtask, cycling through its base subtasks by pass: pass 0
      // takes the first, pass 1 the second.
      if (parent_project[p] == 1) subtask = base_subtasks[static_cast<std::size_t>(i / parents.size()) % base_subtasks.size()];
      db.run("INSERT INTO lots (project_id, parent_id, subtask_id, name) VALUES (?1, ?2, ?3, ?4)", parent_project[p],
             parents[p], subtask, i < static_cast<int>(parents.size()) ? std::optional<std::string>() : std::optional<std::string>("suite"));
      lots.push_back({db.last_insert_rowid(), parents[p]});
    } else {
      db.run("INSERT INTO lots (project_id, name) VALUES (?1, ?2)", projects[i % projects.size()],
             "Libre " + std::to_string(i));
      lots.push_back({db.last_insert_rowid(), std::nullopt});
    }
  }
  built.lots = static_cast<int>(lots.size());

  std::int64_t today = local_day_number(zone, now);
  std::vector<std::int64_t> work_days;
  // Today itself is left out; only ISO weekdays 1 to 5 are kept.
  for (std::int64_t day = today - shape.days; day < today; ++day) {
    if (iso_weekday(day_number_text(day)) <= 5) work_days.push_back(day);
  }

  Stmt insert = db.prepare("INSERT INTO entries (lot_id, start_at, end_at, source) VALUES (?1, ?2, ?3, ?4)");
  Stmt touch = db.prepare("UPDATE parents SET last_seen = ?1 WHERE id = ?2");
  Stmt close_day = db.prepare(
      "INSERT INTO days (date, status, closed_at, closed_totals) VALUES (?1, 'closed', ?2, '{}')");
  const char* sources[] = {"manual", "manual", "claude-code", "claude-desktop"};
  const std::size_t days = work_days.size();
  const std::size_t total = static_cast<std::size_t>(shape.entries);
  for (std::size_t d = 0; d < days; ++d) {
    // Differences of running floors spread the total exactly: 10 entries over 4 days give 2, 3, 2,
    // 3.
    std::size_t count = total * (d + 1) / days - total * d / days;
    std::int64_t at = local_day_start(zone, work_days[d]) + 8 * 3600;
    // Lots change slowly: a few dozen are in use over any month.
    std::size_t window = (d * 7) % lots.size();
    for (std::size_t k = 0; k < count; ++k) {
      const Lot& lot = lots[(window + static_cast<std::size_t>(pick(0, 24))) % lots.size()];
      std::int64_t end = at + pick(10, 30) * 60;
      insert.reset();
      insert.bind_all(lot.id, at, end, sources[pick(0, 3)]).run();
      if (lot.parent) {
        touch.reset();
        touch.bind_all(at, *lot.parent).run();
      }
      if (built.entries == 0) built.first_start = at;
      built.last_end = end;
      ++built.entries;
      // The next entry starts after a gap of 0 to 5 minutes.
      at = end + pick(0, 5) * 60;
    }
    // Days more than a week back are closed at the end of their last gap, or at 8:00 when they got
    // no entry.
    if (work_days[d] < today - 7) {
      close_day.reset();
      close_day.bind_all(day_number_text(work_days[d]), at).run();
    }
  }
  tx.commit();
  return built;
}

}  // namespace pendro::bench
