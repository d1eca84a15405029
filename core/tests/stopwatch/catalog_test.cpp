/*
 * Tests how the stopwatch catalog is assembled from the parents, subtasks and lots tables, and the
 * look-ups that stand beside it. The fixture helpers insert rows into project 1 and return each
 * new rowid, so a test can build links between rows. The four base subtasks (those with a NULL
 * parent_id) and the main subtask "Front" exist before any test body runs, and `base` reads their
 * ids by name. Weekly totals are checked against a Paris Monday at midnight, across the end of
 * summer time.
 */
#include <gtest/gtest.h>

#include "stopwatch/catalog.h"
#include "store/error.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::DbTest;
using testing::paris_at;

class CatalogTest : public DbTest {
 protected:
  // Adds a parent to project 1 with the given task ID and flags; a missing `last_seen` is stored
  // as NULL, which the tests treat as a parent never used.
  std::int64_t parent(const std::string& task_id, std::optional<std::int64_t> last_seen, bool pinned = false,
                      bool archived = false) {
    db().run("INSERT INTO parents (project_id, monday_id, pinned, archived, last_seen) VALUES (1, ?1, ?2, ?3, ?4)",
             task_id, pinned, archived, last_seen);
    return db().last_insert_rowid();
  }
  // Adds a subtask owned by one parent, unlike base subtasks, whose parent_id is NULL.
  std::int64_t own(std::int64_t parent_id, const std::string& name) {
    db().run("INSERT INTO subtasks (project_id, parent_id, name) VALUES (1, ?1, ?2)", parent_id, name);
    return db().last_insert_rowid();
  }
  // Adds a lot pairing a parent with a subtask; the optional name lets two lots share a parent and
  // subtask yet differ.
  std::int64_t lot(std::int64_t parent_id, std::int64_t subtask_id, std::optional<std::string> name = std::nullopt) {
    db().run("INSERT INTO lots (project_id, parent_id, subtask_id, name) VALUES (1, ?1, ?2, ?3)", parent_id, subtask_id,
             name);
    return db().last_insert_rowid();
  }
  std::int64_t base(const std::string& name) {
    return db().query_int("SELECT id FROM subtasks WHERE parent_id IS NULL AND name = ?1", name);
  }
};

// The pinned P-1 comes first even though its last_seen of 10 is the lowest. The archived pinned
// P-2 is left out. The thirty recent parents follow from last_seen 129 down to 100, giving 1 + 30
// = 31 rows.
TEST_F(CatalogTest, PinnedFirstThenThirtyRecentAndOwnSubtasksOfParentsInUse) {
  std::int64_t pinned = parent("P-1", 10, true);
  std::int64_t gone = parent("P-2", 20, true, true);
  own(gone, "Caché");
  // Gives the recent parents last_seen values 100 to 129, so R-29 is the most recent.
  for (int i = 0; i < 30; ++i) parent("R-" + std::to_string(i), 100 + i);
  parent("Jamais", std::nullopt);  // never used: the 31st, left out
  std::int64_t own_id = own(pinned, "Spécifique");

  Catalog catalog = read_catalog(ctx(paris_at("2026-06-11 10:00")));
  EXPECT_EQ(catalog.project.id, 1);
  EXPECT_TRUE(catalog.project.current);
  EXPECT_EQ(catalog.main, "Front");
  ASSERT_EQ(catalog.parents.size(), 31u);
  EXPECT_EQ(catalog.parents[0].monday_id, "P-1");
  EXPECT_EQ(catalog.parents[1].monday_id, "R-29");
  EXPECT_EQ(catalog.parents[30].monday_id, "R-0");
  ASSERT_EQ(catalog.base.size(), 4u);
  EXPECT_EQ(catalog.base[0].name, "Back");
  EXPECT_EQ(catalog.base[0].parent_monday_id, std::nullopt);
  // "Caché" is missing because its parent P-2 is archived, so only the pinned parent's own subtask
  // is listed.
  ASSERT_EQ(catalog.own.size(), 1u);
  EXPECT_EQ(catalog.own[0].id, own_id);
  EXPECT_EQ(catalog.own[0].parent_monday_id, "P-1");
}

TEST_F(CatalogTest, ParentListsEachUsedSubtaskOnceAndCountsThisWeekOnly) {
  // Monday 2026-10-26 is the first day after summer time ended; now is that Monday morning.
  std::int64_t p = parent("P-1", 10);
  std::int64_t q = parent("Q-1", 10);
  std::int64_t back = base("Back");
  std::int64_t front = base("Front");
  // Lots 1 and 3 both pair P-1 with Back, so the parent's subtask list must show Back only once.
  std::int64_t first = lot(p, back);
  lot(p, front);
  lot(p, back, "autre nom");
  lot(q, back);
  // Only the hour after Monday midnight counts toward this week: 00:00 to 01:00, 3600 s.
  add_row(db(), first, paris_at("2026-10-25 23:00"), paris_at("2026-10-26 01:00"));
  // Open entry counted until now: 08:00 to 09:00, another 3600 s, giving the 7200 expected below.
  add_row(db(), first, paris_at("2026-10-26 08:00"), std::nullopt);
  const std::int64_t now = paris_at("2026-10-26 09:00");

  ParentDetails details = parent_details(ctx(now), p);
  EXPECT_EQ(details.subtasks, (std::vector<std::string>{"Back", "Front"}));
  EXPECT_EQ(details.week_total, 3600 + 3600);
  EXPECT_EQ(week_start_instant(testing::paris(), now), paris_at("2026-10-26 00:00"));
  EXPECT_EQ(parent_details(ctx(now), q).subtasks, std::vector<std::string>{"Back"});
  // Both timed entries sit on lot `first`, which uses Back, so the subtask's week total equals the
  // parent's.
  EXPECT_EQ(subtask_details(ctx(now), back).week_total, 7200);
  // A Sunday belongs to the week that began on the Monday before, here 19 October.
  EXPECT_EQ(week_start_instant(testing::paris(), paris_at("2026-10-25 12:00")), paris_at("2026-10-19 00:00"));

  // The catalog's totals agree with the ones read one by one.
  Catalog catalog = read_catalog(ctx(now));
  ASSERT_EQ(catalog.parents.size(), 2u);
  // Q-1 and P-1 both have last_seen 10; the test expects the later-inserted Q-1 first.
  EXPECT_EQ(catalog.parents[0].monday_id, "Q-1");
  EXPECT_EQ(catalog.parents[0].week_total, 0);
  EXPECT_EQ(catalog.parents[1].week_total, 7200);
  EXPECT_EQ(catalog.base[0].name, "Back");
  EXPECT_EQ(catalog.base[0].week_total, 7200);
  EXPECT_EQ(catalog.base[1].week_total, 0);
}

TEST_F(CatalogTest, LookUpsAndSubtaskNames) {
  std::int64_t p = parent("P-1", 10, false, true);
  own(p, "Spécifique");
  db().run("INSERT INTO projects (id, name) VALUES (2, 'Autre')");
  db().run("INSERT INTO parents (project_id, monday_id, pinned, label) VALUES (2, 'P-1', 1, 'Ailleurs')");
  // The rowid read here is that of the project-2 parent inserted on the line above.
  db().run("INSERT INTO subtasks (project_id, parent_id, name) VALUES (2, ?1, 'Deuxième')", db().last_insert_rowid());

  EXPECT_EQ(parent_id_by_task_id(db(), "P-1"), p);  // archived parents are found
  try {
    parent_id_by_task_id(db(), "nope");
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.message(), "Aucun parent avec l'ID nope.");
  }
  try {
    subtask_row(db(), 77);
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.message(), "Aucune sous-tâche n°77 : relis la liste des sous-tâches.");
  }
  SubtaskRow row = subtask_row(db(), base("Back"));
  EXPECT_TRUE(row.is_base);
  EXPECT_EQ(row.parent_id, std::nullopt);

  // The surrounding spaces are trimmed from the task ID before the look-up.
  SubtaskNames names = subtask_names_for_parent(db(), " P-1 ");
  EXPECT_EQ(names.main, "Front");
  EXPECT_EQ(names.base.size(), 4u);
  // Own names come from every parent with ID P-1, one in project 1 and one in project 2.
  EXPECT_EQ(names.own, (std::vector<std::string>{"Spécifique", "Deuxième"}));
  EXPECT_TRUE(subtask_names_for_parent(db(), std::nullopt).own.empty());
  // An ID with an inner space is refused rather than trimmed.
  EXPECT_THROW(subtask_names_for_parent(db(), "a b"), CoreError);

  EXPECT_TRUE(pinned_parents(db()).empty());  // the pinned one is in another project
  db().run("INSERT INTO settings (key, value) VALUES ('current_project', '2')");
  // Once project 2 is current, its pinned P-1 shows with its label; it has no last_seen.
  EXPECT_EQ(pinned_parents(db()), (std::vector<PinnedParentRow>{{"P-1", "Ailleurs", std::nullopt}}));
}

}  // namespace
}  // namespace pendro
