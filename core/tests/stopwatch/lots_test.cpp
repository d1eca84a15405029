/*
 * Tests how a lot is found or created from checked input, and how a lot is named for display.
 * Every database test goes through the fixture's resolve, which runs check_lot_input first and
 * then resolve_lot at the fixed instant now_. The results are read back through lot_details or
 * straight from the lots, parents and subtasks tables. The label test needs no database and only
 * feeds LotDetails values to the four naming functions.
 */
#include <gtest/gtest.h>

#include "store/context.h"
#include "store/error.h"
#include "stopwatch/lots.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::DbTest;
using testing::paris_at;

class LotsTest : public DbTest {
 protected:
  // Fixed clock for every context, so the parent's last_seen can be compared exactly.
  const std::int64_t now_ = paris_at("2026-06-11 10:00");
  // Only input that check_lot_input accepted reaches resolve_lot, because a refusal throws a
  // CoreError first; every lot here is resolved as a manual entry.
  std::int64_t resolve(LotInput input, std::int64_t project = 1) {
    return resolve_lot(ctx(now_), project, check_lot_input(input), EntrySource::manual);
  }
  // Base subtasks are the project's rows with no parent_id, so this picks the base row of that
  // name in project 1.
  std::int64_t base_id(const std::string& name) {
    return db().query_int("SELECT id FROM subtasks WHERE project_id = 1 AND parent_id IS NULL AND name = ?1", name);
  }
};

TEST_F(LotsTest, TaskIdAloneTakesTheMainSubtaskAndCreatesTheParent) {
  LotInput input;
  // The padding shows the ID is trimmed before it is stored, since the details read back "T-1".
  input.parent_monday_id = " T-1 ";
  input.parent_label = "Refonte";
  std::int64_t lot = resolve(input);
  LotDetails details = lot_details(db(), lot);
  EXPECT_EQ(details.parent_monday_id, "T-1");
  EXPECT_EQ(details.parent_label, "Refonte");
  // No subtask was given, so the lot takes the main subtask, which is Front here.
  EXPECT_EQ(details.subtask, "Front");
  // The main subtask resolves to the project's base subtask of that name when the parent has none.
  EXPECT_EQ(db().query_int("SELECT subtask_id FROM lots WHERE id = ?1", lot), base_id("Front"));
  // Resolving stamps the parent with the context's instant.
  EXPECT_EQ(db().query_int("SELECT last_seen FROM parents WHERE monday_id = 'T-1'"), now_);
  // Same input again: same lot, nothing new.
  EXPECT_EQ(resolve(input), lot);
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM lots"), 1);
}

// The parent starts archived, pinned and labelled; resolving it without a label must unarchive it,
// keep the pin and label, and refresh last_seen.
TEST_F(LotsTest, ArchivedParentComesBackKeepingItsLabelAndPin) {
  db().run("INSERT INTO parents (project_id, monday_id, label, pinned, archived) VALUES (1, 'T-2', 'Ancien', 1, 1)");
  LotInput input;
  input.parent_monday_id = "T-2";
  input.subtask = "Back";
  resolve(input);
  // Columns are read by position in the SELECT order: label, pinned, archived, last_seen.
  Stmt stmt = db().prepare("SELECT label, pinned, archived, last_seen FROM parents WHERE monday_id = 'T-2'");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.text(0), "Ancien");
  EXPECT_EQ(stmt.int64(1), 1);
  EXPECT_EQ(stmt.int64(2), 0);
  EXPECT_EQ(stmt.int64(3), now_);
}

// The parent owns a Front subtask marked forgotten, so with no subtask given, resolving must pick
// that own row over the base Front and clear its flag.
TEST_F(LotsTest, OwnSubtasksAndItemIds) {
  db().run("INSERT INTO parents (project_id, monday_id) VALUES (1, 'T-3')");
  std::int64_t parent = db().last_insert_rowid();
  db().run("INSERT INTO subtasks (project_id, parent_id, name, forgotten) VALUES (1, ?1, 'Front', 1)", parent);
  std::int64_t own_front = db().last_insert_rowid();

  LotInput input;
  input.parent_monday_id = "T-3";
  std::int64_t lot = resolve(input);
  EXPECT_EQ(db().query_int("SELECT subtask_id FROM lots WHERE id = ?1", lot), own_front);
  EXPECT_EQ(db().query_int("SELECT forgotten FROM subtasks WHERE id = ?1", own_front), 0);

  // An item ID with a base subtask's name under a parent makes an own twin that carries it.
  input.subtask = "Back";
  input.subtask_monday_id = "I-9";
  std::int64_t with_item = resolve(input);
  LotDetails details = lot_details(db(), with_item);
  EXPECT_EQ(details.subtask, "Back");
  EXPECT_EQ(details.subtask_monday_id, "I-9");
  // The lot does not use the shared base Back, and the base row stays without an item ID, so the
  // ID was never written onto the shared row.
  EXPECT_NE(db().query_int("SELECT subtask_id FROM lots WHERE id = ?1", with_item), base_id("Back"));
  EXPECT_EQ(db().query_opt_text("SELECT monday_item_id FROM subtasks WHERE id = ?1", base_id("Back")), std::nullopt);

  // A new name under no parent is a parent-less subtask that is not a base one.
  LotInput free;
  // A name stands in for the parent ID here, which check_lot_input accepts, while a subtask alone
  // is refused in InputChecks.
  free.name = "Support";
  free.subtask = "Astreinte";
  std::int64_t free_lot = resolve(free);
  EXPECT_EQ(db().query_int("SELECT s.is_base FROM lots l JOIN subtasks s ON s.id = l.subtask_id WHERE l.id = ?1",
                           free_lot),
            0);
  // A base name under no parent reuses the base row instead of creating one.
  free.subtask = "Front";
  EXPECT_EQ(db().query_int("SELECT subtask_id FROM lots WHERE id = ?1", resolve(free)), base_id("Front"));
}

// Parents are keyed by project as well as by ID, so T-1 gives one parent row and one lot in each
// project.
TEST_F(LotsTest, SameTaskIdInTwoProjectsGivesTwoLots) {
  db().run("INSERT INTO projects (id, name) VALUES (2, 'Autre')");
  LotInput input;
  input.parent_monday_id = "T-1";
  input.subtask = "Back";
  EXPECT_NE(resolve(input, 1), resolve(input, 2));
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM parents WHERE monday_id = 'T-1'"), 2);
}

// Each input must fail with its own kind: a subtask with neither parent ID nor name has no
// reference, an ID with an inner space is refused, and a name of 121 characters is too long.
TEST_F(LotsTest, InputChecks) {
  LotInput subtask_only;
  subtask_only.subtask = "Front";
  LotInput bad_id;
  bad_id.parent_monday_id = "a b";
  LotInput long_name;
  long_name.name = std::string(121, 'x');
  struct Case {
    LotInput input;
    ErrorKind kind;
  };
  for (const Case& c : {Case{subtask_only, ErrorKind::reference_missing}, Case{bad_id, ErrorKind::invalid_monday_id},
                        Case{long_name, ErrorKind::invalid_name}}) {
    try {
      check_lot_input(c.input);
      // Reached only when check_lot_input threw nothing.
      ADD_FAILURE() << "accepted";
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), c.kind);
    }
  }
}

// As these cases read, LotDetails is filled by position: after the first value come parent ID,
// parent label, subtask, subtask item ID and name.
TEST(LotLabels, NameTheLotFromWhatItHas) {
  struct Case {
    LotDetails lot;
    std::string label, short_label, title, title_with_subtask;
  };
  // With a parent, the label reads "subtask sur ID" and titles prefer the parent label; with only
  // a name, the name leads; a blank label counts as none, so every form falls back to the ID; with
  // nothing at all, each form is "?".
  const Case cases[] = {
      {{1, "T-1", "Refonte", "Front", std::nullopt, std::nullopt, 2}, "Front sur T-1", "T-1", "Refonte", "Refonte · Front"},
      {{1, std::nullopt, std::nullopt, "Back", std::nullopt, "Support"}, "Back · Support", "Support", "Support",
       "Support · Back"},
      {{1, "T-1", "   "}, "T-1", "T-1", "T-1", "T-1"},
      {{1}, "?", "?", "?", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lot_label(c.lot), c.label);
    EXPECT_EQ(lot_short_label(c.lot), c.short_label);
    EXPECT_EQ(lot_title(c.lot), c.title);
    EXPECT_EQ(lot_title_with_subtask(c.lot), c.title_with_subtask);
  }
}

}  // namespace
}  // namespace pendro
