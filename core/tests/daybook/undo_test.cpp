/*
 * Tests undo of day book changes. Each test writes to entries, planned_pauses or absences
 * directly, logs the prior state with touch_day then push_undo as the day book does, and calls
 * undo_last. There are three outcomes: the rows come back and closed days' totals are recounted;
 * the undo is refused with a CoreError whose kind and facts are inspected while the log row stays;
 * or the change is stale and its row is dropped without touching data. UndoTest fixes now at 18:00
 * on 2026-06-10, seeds lots 1 and 2, and wraps undo_last in one helper per outcome. The last tests
 * cover the log's size limit, damaged log rows and undo_json's value comparison.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "time/absences.h"
#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "refused.h"
#include "test_db.h"
#include "daybook/undo.h"
#include "daybook/undo_json.h"

namespace pendro {
namespace {

using nlohmann::json;
using testing::paris_at;

// Each test makes a change the way the day book does (write, touch the day, log) and then undoes it.
class UndoTest : public testing::DbTest {
 protected:
  // Lots 1 "Relecture" and 2 "Maquettes" are what add's default lot and the tests' lot 2 refer to,
  // and refusals report these names in their facts.
  void SetUp() override {
    DbTest::SetUp();
    db().run("INSERT INTO lots (id, project_id, name) VALUES (1, 1, 'Relecture'), (2, 1, 'Maquettes')");
  }
  // Every helper call uses the fixed now_, so a restored running entry runs until 18:00; tests
  // needing another moment build ctx themselves.
  OpContext c() { return ctx(now_); }
  // Inserts a closed manual entry in workdir /src and returns its rowid; that source and workdir
  // reappear in snapshots, as the expected JSON further down shows.
  std::int64_t add(const std::string& from, const std::string& to, std::int64_t lot = 1) {
    db().run("INSERT INTO entries (lot_id, start_at, end_at, source, workdir) VALUES (?1, ?2, ?3, 'manual', '/src')",
             lot, paris_at(from), paris_at(to));
    return db().last_insert_rowid();
  }
  // Builds the snapshot from the entry as loaded, while row reads it through
  // entries_snapshot_json; [0] there is null once the id is gone, which is how tests check a
  // removal.
  json snapshot(std::int64_t id) { return entry_snapshot_json(entry_by_id(db(), id)); }
  json row(std::int64_t id) { return entries_snapshot_json(db(), {id})[0]; }
  // Touches the day before pushing, so a closed day's totals are recounted and the log row keeps
  // the day's status ("closed" on a closed day).
  void log(UndoKind kind, const json& before, const std::string& day = "2026-06-10") {
    touch_day(c(), day);
    push_undo(c(), day, kind, before);
  }
  // Fails the test when the outcome is stale, so callers can use the result directly.
  UndoResult undo() {
    UndoOutcome outcome = undo_last(c());
    EXPECT_FALSE(outcome.stale);
    return outcome.result;
  }
  // Staleness comes back in the outcome, not as an exception, unlike a refusal.
  bool undo_is_stale() { return undo_last(c()).stale; }
  // Returns the kind of the thrown CoreError; if undo_last returns normally, the change was taken
  // back and a failure is recorded.
  ErrorKind refusal() {
    try {
      undo_last(c());
    } catch (const CoreError& e) {
      return e.kind();
    }
    ADD_FAILURE() << "undo was not refused";
    return ErrorKind::internal;
  }
  // Expects an internal-kind CoreError and returns its first text for the caller to compare.
  std::string internal_text() {
    try {
      undo_last(c());
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::internal);
      return e.first();
    }
    return "";
  }
  std::int64_t log_size() { return db().query_int("SELECT COUNT(*) FROM undo_log"); }
  // Dereferences without a check, so call it only once the tenth has a days row, as after
  // mark_day_closed.
  std::string closed_totals() { return *db().query_opt_text("SELECT closed_totals FROM days WHERE date = '2026-06-10'"); }

  const std::int64_t now_ = paris_at("2026-06-10 18:00");
};

TEST_F(UndoTest, AddThenEditAreTakenBackNewestFirstOnAClosedDay) {
  add("2026-06-10 08:00", "2026-06-10 09:00");
  mark_day_closed(c(), "2026-06-10");
  auto id = add("2026-06-10 10:00", "2026-06-10 11:00");
  log(UndoKind::add_entry, json{{"id", id}});
  // 7200 is both hours, 8:00-9:00 and 10:00-11:00, at 3600 s each in lot Relecture: the log's
  // touch_day recounted the closed day after the add.
  EXPECT_EQ(closed_totals(), R"({"sans ID":{"Relecture":7200}})");

  json before_edit = snapshot(id);
  // The edit moves the entry to lot 2, starts it at 10:30 and sets a note, so several restored
  // columns are checked at once.
  db().run("UPDATE entries SET lot_id = 2, start_at = ?1, note = 'relu' WHERE id = ?2", paris_at("2026-06-10 10:30"), id);
  log(UndoKind::edit_entry, before_edit);
  // The newest log row keeps the day's status as it was when the row was written.
  EXPECT_EQ(*db().query_opt_text("SELECT status FROM undo_log ORDER BY id DESC LIMIT 1"), "closed");
  EXPECT_EQ(newest_undo_kind(db()), "edit_entry");

  // Newest first: the edit is taken back before the add, and the totals return to 7200 because
  // undo touches the day again.
  EXPECT_EQ(undo(), (UndoResult{"edit_entry", "2026-06-10"}));
  EXPECT_EQ(row(id), before_edit);
  EXPECT_EQ(closed_totals(), R"({"sans ID":{"Relecture":7200}})");

  EXPECT_EQ(undo(), (UndoResult{"add_entry", "2026-06-10"}));
  EXPECT_TRUE(row(id).is_null());
  // After the add is undone only 8:00-9:00 is left, 3600 s; the emptied log has no newest kind,
  // and a further undo is refused as nothing_to_undo.
  EXPECT_EQ(closed_totals(), R"({"sans ID":{"Relecture":3600}})");
  EXPECT_EQ(log_size(), 0);
  EXPECT_EQ(newest_undo_kind(db()), std::nullopt);
  EXPECT_EQ(refusal(), ErrorKind::nothing_to_undo);
}

TEST_F(UndoTest, AnEditThatMovedTheEntryToAnotherDateTouchesBothDates) {
  mark_day_closed(c(), "2026-06-09");
  auto id = add("2026-06-10 10:00", "2026-06-10 11:00");
  json before = snapshot(id);
  db().run("UPDATE entries SET start_at = ?1, end_at = ?2 WHERE id = ?3", paris_at("2026-06-09 10:00"),
           paris_at("2026-06-09 11:00"), id);
  // The ninth is closed and now holds the moved entry; touching it records 3600 s there before the
  // log touches the tenth.
  touch_day(c(), "2026-06-09");
  log(UndoKind::edit_entry, before);
  auto totals_of_ninth = [&] { return *db().query_opt_text("SELECT closed_totals FROM days WHERE date = '2026-06-09'"); };
  EXPECT_EQ(totals_of_ninth(), R"({"sans ID":{"Relecture":3600}})");
  undo();
  EXPECT_EQ(row(id), before);
  // After the undo the entry is back on the tenth and the ninth's totals are {}: undo touched the
  // date the entry left as well as the logged day.
  EXPECT_EQ(totals_of_ninth(), "{}");
}

TEST_F(UndoTest, ANoteThatIsNotUtf8DoesNotMakeTheChangeStale) {
  auto id = add("2026-06-10 10:00", "2026-06-10 11:00");
  // The note's bytes are not valid UTF-8; the snapshot must still compare equal to the row, so the
  // undo is neither stale nor refused.
  db().run("UPDATE entries SET note = CAST(X'61FF62' AS TEXT) WHERE id = ?1", id);
  json before = snapshot(id);
  db().run("UPDATE entries SET lot_id = 2 WHERE id = ?1", id);
  log(UndoKind::edit_entry, before);
  undo();
  EXPECT_EQ(row(id)["lot_id"], 1);
}

TEST_F(UndoTest, ARunningLotThatTouchesNothingOfTheChangeLeavesItUndoable) {
  auto id = add("2026-06-10 08:00", "2026-06-10 09:00");
  log(UndoKind::add_entry, json{{"id", id}});
  // A lot started and stopped after the log, 17:00-17:30, overlaps nothing of the added 8:00-9:00
  // entry, so the undo still goes through.
  db().run("INSERT INTO entries (lot_id, start_at) VALUES (2, ?1)", paris_at("2026-06-10 17:00"));
  // Only the just-started entry has a null end here, so this stops it alone.
  db().run("UPDATE entries SET end_at = ?1 WHERE end_at IS NULL", paris_at("2026-06-10 17:30"));
  EXPECT_EQ(undo().kind, "add_entry");
  EXPECT_TRUE(row(id).is_null());
}

TEST_F(UndoTest, DeletedEntryComesBackWithEveryColumn) {
  auto id = add("2026-06-10 08:00", "2026-06-10 09:00");
  // Sets a non-ASCII note, another source and the removed flag, so every column is carried through
  // the snapshot.
  db().run("UPDATE entries SET note = 'é', source = 'claude-code', removed = 1 WHERE id = ?1", id);
  add("2026-06-10 12:00", "2026-06-10 13:00");  // keeps the deleted id from being handed out again
  json before = snapshot(id);
  // The snapshot has keys id, lot_id, start, end, note, removed (a boolean), source and workdir;
  // the deleted entry was the first row, hence id 1.
  EXPECT_EQ(before, json::parse(R"({"end":)" + std::to_string(paris_at("2026-06-10 09:00")) +
                                R"(,"id":1,"lot_id":1,"note":"é","removed":true,"source":"claude-code","start":)" +
                                std::to_string(paris_at("2026-06-10 08:00")) + R"(,"workdir":"/src"})"));
  db().run("DELETE FROM entries WHERE id = ?1", id);
  log(UndoKind::delete_entry, before);
  // A delete's after state is [null]: the row is expected to be absent when undoing.
  EXPECT_EQ(*db().query_opt_text("SELECT after FROM undo_log"), "[null]");

  undo();
  // The row is put back under its old id with every column as snapshotted.
  EXPECT_EQ(row(id), before);
}

TEST_F(UndoTest, DeletedEntryWhoseSpanWasTakenIsRefusedAndKept) {
  auto id = add("2026-06-10 08:00", "2026-06-10 09:00");
  add("2026-06-10 12:00", "2026-06-10 13:00");
  add("2026-06-10 07:00", "2026-06-10 07:40");
  add("2026-06-09 23:00", "2026-06-10 00:00");  // the day before, however near
  json before = snapshot(id);
  db().run("DELETE FROM entries WHERE id = ?1", id);
  log(UndoKind::delete_entry, before);
  // Added in the freed hour after the log, 8:30-8:45 in lot 2, so bringing back 8:00-9:00 would
  // overlap it.
  auto met = add("2026-06-10 08:30", "2026-06-10 08:45", 2);
  EXPECT_EQ(refusal(), ErrorKind::overlap);
  // The refused change stays logged.
  EXPECT_EQ(log_size(), 1);
  // The refusal names what the undo would bring back and what it met, for the page to tell both.
  try {
    undo_last(c());
  } catch (const CoreError& e) {
    ASSERT_TRUE(e.facts());
    EXPECT_EQ(e.facts()->entry,
              (MetEntry{met, "Maquettes", paris_at("2026-06-10 08:30"), paris_at("2026-06-10 08:45"), false}));
    EXPECT_EQ(e.facts()->restored,
              (MetEntry{id, "Relecture", paris_at("2026-06-10 08:00"), paris_at("2026-06-10 09:00"), false}));
    // Around it, the entries other than the one met leave 07:40 to 12:00.
    EXPECT_EQ(e.facts()->free, (FreeSpan{paris_at("2026-06-10 07:40"), paris_at("2026-06-10 12:00")}));
  }
  // Nothing after it: the time runs up to now, or the day's end for an earlier day.
  db().run("DELETE FROM entries WHERE start_at = ?1", paris_at("2026-06-10 12:00"));
  // With 12:00 gone nothing follows. At 10:20:15 on the tenth the free time ends at now. At 9:00
  // on the eleventh the tenth is past, so it ends at 00:00 of the eleventh, the tenth's end.
  for (auto [now, end] : {std::pair{"2026-06-10 10:20:15", "2026-06-10 10:20:15"}, {"2026-06-11 09:00", "2026-06-11 00:00"}}) {
    SCOPED_TRACE(now);
    try {
      // Builds its own ctx so now differs from the fixture's 18:00; each call is refused, so
      // nothing changes between rounds.
      undo_last(ctx(paris_at(now)));
      ADD_FAILURE() << "undo was not refused";
    } catch (const CoreError& e) {
      ASSERT_TRUE(e.facts() && e.facts()->free);
      EXPECT_EQ(e.facts()->free->end, paris_at(end));
    }
  }
}

// The time left free around the entry undo would bring back counts every other entry, the running
// one too: where another than the one met lies over it, no change to the one met frees it.
TEST_F(UndoTest, TheTimeLeftFreeIsBoundedByEveryOtherEntry) {
  struct Case {
    const char* name;
    std::optional<std::pair<std::string, std::string>> closed;  // another entry, besides the one met
    std::optional<std::string> running_since;
    std::optional<FreeSpan> free;
  };
  // The deleted entry is 10:00:20-11:00:40, with 7:00-7:40 and 12:00-12:30 kept and now at 11:10.
  // With nothing else there, free runs from 7:40 to now. A running lot whose span up to now covers
  // part of the entry leaves no free time, while one from 11:05 cuts it at 11:05. A closed entry
  // ending exactly at 10:00:20 only moves the start.
  const Case cases[] = {
      {"nothing else", std::nullopt, std::nullopt,
       FreeSpan{paris_at("2026-06-10 07:40"), paris_at("2026-06-10 11:10")}},
      {"the running lot since a start inside it", std::nullopt, "2026-06-10 10:50", std::nullopt},
      {"the running lot since a start before it", std::nullopt, "2026-06-10 09:00", std::nullopt},
      {"the running lot since a start after it", std::nullopt, "2026-06-10 11:05",
       FreeSpan{paris_at("2026-06-10 07:40"), paris_at("2026-06-10 11:05")}},
      {"a closed entry over its end", std::pair{"2026-06-10 10:55", "2026-06-10 11:02"}, std::nullopt, std::nullopt},
      {"a closed entry touching its start", std::pair{"2026-06-10 09:50", "2026-06-10 10:00:20"}, std::nullopt,
       FreeSpan{paris_at("2026-06-10 10:00:20"), paris_at("2026-06-10 11:10")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty tables, so ids and the log are the same in every round.
    db().exec("DELETE FROM entries; DELETE FROM undo_log");
    add("2026-06-10 07:00", "2026-06-10 07:40", 2);
    auto alpha = add("2026-06-10 10:00:20", "2026-06-10 11:00:40");
    add("2026-06-10 12:00", "2026-06-10 12:30", 2);  // keeps the deleted id from being handed out again
    json before = snapshot(alpha);
    db().run("DELETE FROM entries WHERE id = ?1", alpha);
    log(UndoKind::delete_entry, before);
    add("2026-06-10 10:30", "2026-06-10 10:50", 2);  // the entry met: the first by start
    if (c.closed) add(c.closed->first, c.closed->second, 2);
    if (c.running_since) db().run("INSERT INTO entries (lot_id, start_at) VALUES (2, ?1)", paris_at(*c.running_since));
    // The restored span would overlap the 10:30-10:50 entry in every case, so undo_last is
    // expected to throw and its error is checked.
    CoreError e = testing::refused([&] { undo_last(ctx(paris_at("2026-06-10 11:10"))); });
    EXPECT_EQ(e.kind(), ErrorKind::overlap);
    ASSERT_TRUE(e.facts() && e.facts()->entry);
    // The entry met is the earliest-starting one in the way: the running lot when it began at
    // 9:00, otherwise 10:30-10:50.
    EXPECT_EQ(e.facts()->entry->start, c.running_since == "2026-06-10 09:00" ? paris_at("2026-06-10 09:00") : paris_at("2026-06-10 10:30"));
    EXPECT_EQ(e.facts()->free, c.free);
  }
}

// A running entry that comes back runs until now again: whatever ran since its start, or runs now,
// refuses the undo and keeps the row.
TEST_F(UndoTest, ARunningEntryComesBackOnlyOverFreeTime) {
  struct Case {
    const char* name;
    UndoKind kind;
    bool closed_since;  // a closed entry 10:00-10:10 was added since
    std::optional<std::string> running_since;  // another entry was started since, at that time
  };
  const Case cases[] = {
      {"deleted, nothing since", UndoKind::delete_entry, false, std::nullopt},
      {"deleted, a closed entry since", UndoKind::delete_entry, true, std::nullopt},
      {"deleted, another lot running", UndoKind::delete_entry, false, "2026-06-10 17:00"},
      {"deleted, another lot started this second", UndoKind::delete_entry, false, "2026-06-10 18:00"},
      {"stopped by an edit, nothing since", UndoKind::edit_entry, false, std::nullopt},
      {"stopped by an edit, a closed entry since", UndoKind::edit_entry, true, std::nullopt},
      {"stopped by an edit, another lot running", UndoKind::edit_entry, false, "2026-06-10 17:00"},
      {"stopped by an edit, another lot started this second", UndoKind::edit_entry, false, "2026-06-10 18:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("DELETE FROM entries; DELETE FROM undo_log");
    // A running entry from 9:00 is then either deleted or stopped at 9:30 by an edit; undoing
    // either gives back a row with no end.
    db().run("INSERT INTO entries (lot_id, start_at) VALUES (1, ?1)", paris_at("2026-06-10 09:00"));
    std::int64_t id = db().last_insert_rowid();
    add("2026-06-10 07:00", "2026-06-10 07:30", 2);  // keeps the deleted id from being handed out again
    json before = snapshot(id);
    if (c.kind == UndoKind::delete_entry) {
      db().run("DELETE FROM entries WHERE id = ?1", id);
    } else {
      db().run("UPDATE entries SET end_at = ?1 WHERE id = ?2", paris_at("2026-06-10 09:30"), id);
    }
    log(c.kind, before);
    if (c.closed_since) add("2026-06-10 10:00", "2026-06-10 10:10", 2);
    if (c.running_since) db().run("INSERT INTO entries (lot_id, start_at) VALUES (2, ?1)", paris_at(*c.running_since));
    // A restored entry runs from 9:00 to 18:00, so any entry added since overlaps it, even one
    // started at 18:00 itself.
    const bool free = !c.closed_since && !c.running_since;
    if (free) {
      EXPECT_EQ(undo().kind, undo_kind_text(c.kind));
      EXPECT_EQ(row(id), before);
      // The restored entry is the open one again.
      EXPECT_EQ(open_entry(db())->id, id);
    } else {
      EXPECT_EQ(refusal(), ErrorKind::overlap);
      EXPECT_EQ(log_size(), 1);
      // After a refusal the only open entry is the one started since, if any: the deleted entry
      // stays deleted and the stopped one stays stopped.
      EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM entries WHERE end_at IS NULL"), c.running_since ? 1 : 0);
    }
  }
}

TEST_F(UndoTest, AnIdTakenAgainMakesTheChangeStale) {
  add("2026-06-10 07:00", "2026-06-10 07:30");
  auto older = add("2026-06-10 07:30", "2026-06-10 07:45");
  log(UndoKind::add_entry, json{{"id", older}});
  auto id = add("2026-06-10 08:00", "2026-06-10 09:00");
  json before = snapshot(id);
  db().run("DELETE FROM entries WHERE id = ?1", id);
  log(UndoKind::delete_entry, before);
  // The deleted id was the highest, so the next insert receives it again.
  EXPECT_EQ(add("2026-06-10 16:00", "2026-06-10 16:30"), id);  // a new entry receives the same id

  // The row under that id is the new 16:00 entry, not the logged state, so the delete's log row is
  // stale. It is dropped, leaving one row, and the new entry is left as it is.
  EXPECT_TRUE(undo_is_stale());
  EXPECT_EQ(log_size(), 1);
  EXPECT_EQ(row(id)["start"], paris_at("2026-06-10 16:00"));
  EXPECT_EQ(undo().kind, "add_entry");  // the change logged before it is still there to take back
}

TEST_F(UndoTest, PastPauseIsClosedUpAgain) {
  auto id = add("2026-06-10 09:00", "2026-06-10 12:00");
  // An add_pause before holds the entries as they were and, under created, the ids of entries the
  // pause made.
  json before = json{{"entries", json::array({snapshot(id)})}};
  // Cutting 9:00-12:00 at 10:00 and adding 11:00-12:00 leaves a pause from 10:00 to 11:00.
  db().run("UPDATE entries SET end_at = ?1 WHERE id = ?2", paris_at("2026-06-10 10:00"), id);
  auto created = add("2026-06-10 11:00", "2026-06-10 12:00");
  before["created"] = json::array({created});
  log(UndoKind::add_pause, before);

  undo();
  EXPECT_EQ(row(id), before["entries"][0]);
  // Undo restores the 12:00 end and removes the created entry.
  EXPECT_TRUE(row(created).is_null());
}

TEST_F(UndoTest, PauseEditsAndRemovalsGiveBothEntriesTheirBounds) {
  for (UndoKind kind : {UndoKind::edit_pause, UndoKind::delete_pause}) {
    db().run("DELETE FROM entries");
    auto a = add("2026-06-10 09:00", "2026-06-10 10:00");
    auto b = add("2026-06-10 11:00", "2026-06-10 12:00");
    // The snapshot holds both entries, the one before the pause and the one after it.
    json before = pause_edit_snapshot_json(entry_by_id(db(), a), entry_by_id(db(), b));
    json first = row(a), second = row(b);
    // Editing moves the pause to 10:30-10:45; deleting closes it by running a up to b's start at
    // 11:00.
    if (kind == UndoKind::edit_pause) {
      db().run("UPDATE entries SET end_at = ?1 WHERE id = ?2", paris_at("2026-06-10 10:30"), a);
      db().run("UPDATE entries SET start_at = ?1 WHERE id = ?2", paris_at("2026-06-10 10:45"), b);
    } else {
      db().run("UPDATE entries SET end_at = ?1 WHERE id = ?2", paris_at("2026-06-10 11:00"), a);
    }
    log(kind, before);
    EXPECT_EQ(undo().kind, undo_kind_text(kind));
    EXPECT_EQ(row(a), first);
    EXPECT_EQ(row(b), second);
  }
}

TEST_F(UndoTest, PlannedPausesAreWithdrawnOrPutBackWithTheirId) {
  // The pause keeps id 7, so the restored row can be checked under that id.
  db().run("INSERT INTO planned_pauses (id, day, from_at, to_at) VALUES (7, '2026-06-10', ?1, ?2)",
           paris_at("2026-06-10 19:00"), paris_at("2026-06-10 19:30"));
  json cancelled = planned_pause_snapshot_json(db(), 7);
  db().run("DELETE FROM planned_pauses WHERE id = 7");
  log(UndoKind::cancel_planned_pause, cancelled);
  undo();
  EXPECT_EQ(planned_pause_snapshot_json(db(), 7), cancelled);

  // Undoing plan_pause with id 7 withdraws the pause just put back.
  log(UndoKind::plan_pause, json{{"id", 7}});
  undo();
  EXPECT_TRUE(planned_pause_snapshot_json(db(), 7).is_null());

  // Applied (and so deleted) since it was planned: stale.
  db().run("INSERT INTO planned_pauses (id, day, from_at, to_at) VALUES (8, '2026-06-10', 1, 2)");
  log(UndoKind::plan_pause, json{{"id", 8}});
  db().run("DELETE FROM planned_pauses WHERE id = 8");
  // Pause 8 is gone before the undo, so the change is stale. It is dropped, and the log is empty
  // since both earlier rows were taken back.
  EXPECT_TRUE(undo_is_stale());
  EXPECT_EQ(log_size(), 0);
}

TEST_F(UndoTest, AbsencesGetTheirPreviousStateBack) {
  upsert_absence(db(), "2026-06-10", AbsenceKind::leave, 240);
  upsert_absence(db(), "2026-06-11", AbsenceKind::worked, std::nullopt);
  std::vector<std::string> dates{"2026-06-10", "2026-06-11", "2026-06-12"};
  // Each date's previous state is kept, null for the twelfth, which had no absence.
  json before = absence_snapshot_json(db(), dates);
  EXPECT_EQ(stored_json_text(before),
            R"([{"date":"2026-06-10","previous":{"kind":"leave","minutes":240}},)"
            R"({"date":"2026-06-11","previous":{"kind":"worked","minutes":null}},)"
            R"({"date":"2026-06-12","previous":null}])");
  // All three dates are overwritten as recovery before logging.
  for (const auto& date : dates) upsert_absence(db(), date, AbsenceKind::recovery, std::nullopt);
  log(UndoKind::absence, before);

  undo();
  std::vector<Absence> expected{{"2026-06-10", AbsenceKind::leave, 240}, {"2026-06-11", AbsenceKind::worked, {}}};
  // The tenth and eleventh get their kind and minutes back, and the twelfth, which had none, has
  // no absence again.
  EXPECT_EQ(absences_between(db(), "2026-06-01", "2026-06-30"), expected);
}

TEST_F(UndoTest, AChangedDayStatusRefusesAndKeepsTheRow) {
  auto id = add("2026-06-10 08:00", "2026-06-10 09:00");
  mark_day_closed(c(), "2026-06-10");
  json before = snapshot(id);
  db().run("UPDATE entries SET note = 'x' WHERE id = ?1", id);
  log(UndoKind::edit_entry, before);
  // The day's status becomes declared after the log row recorded closed, so the undo is refused
  // with a message naming the date.
  db().run("UPDATE days SET status = 'declared' WHERE date = '2026-06-10'");
  try {
    undo_last(c());
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.message(),
              "Le 2026-06-10 a été clôturé ou saisi depuis : modifie-le à la main, l'annulation n'est plus possible.");
  }
  // A second try is refused the same way: the row stays and is still the newest.
  EXPECT_EQ(refusal(), ErrorKind::day_closed);
  EXPECT_EQ(log_size(), 1);
  EXPECT_EQ(newest_undo_kind(db()), "edit_entry");
}

TEST_F(UndoTest, OnlyTheTwentyNewestChangesAreKept) {
  upsert_absence(db(), "2026-06-10", AbsenceKind::leave, 1);
  // Minutes go from 1 to 2 through 22, each push logging the value before it.
  for (int i = 0; i < 21; ++i) {
    json before = absence_snapshot_json(db(), {"2026-06-10"});
    upsert_absence(db(), "2026-06-10", AbsenceKind::leave, i + 2);
    log(UndoKind::absence, before);
  }
  EXPECT_EQ(log_size(), kUndoLogSize);
  for (int i = 0; i < kUndoLogSize; ++i) EXPECT_EQ(undo().kind, "absence") << i;
  // Twenty-one pushes with room for kUndoLogSize dropped one, the 1-to-2 change, so undoing the
  // rest brings minutes back to 2, not 1; that holds only if kUndoLogSize is 20.
  EXPECT_EQ(absences_between(db(), "2026-06-10", "2026-06-10")[0].minutes, 2);
  EXPECT_EQ(refusal(), ErrorKind::nothing_to_undo);
}

TEST_F(UndoTest, DamagedRowsAreRefusedWithTheirInternalTexts) {
  // Writes one raw log row, open on the tenth, replacing any other, so each damaged case is the
  // newest.
  auto put = [&](const char* kind, const char* before, const char* after) {
    db().run("DELETE FROM undo_log");
    db().run("INSERT INTO undo_log (at, day, kind, status, before, after) VALUES (0, '2026-06-10', ?1, 'open', ?2, ?3)",
             kind, before, after);
  };
  put("rename", "{}", "[]");
  EXPECT_EQ(internal_text(), "journal d'annulation : opération inconnue « rename »");
  // 1.5 is not an integer, so id counts as missing.
  put("add_entry", "{\"id\":1.5}", "[null]");
  EXPECT_EQ(internal_text(), "journal d'annulation : « id » manque");
  put("add_entry", "{", "[null]");
  // The before text cannot be parsed; only the message's prefix is checked, since the parser's
  // detail follows it.
  EXPECT_EQ(internal_text().rfind("journal d'annulation illisible : ", 0), 0u);
  put("absence", "[{\"previous\":null}]", "[]");
  EXPECT_EQ(internal_text(), "journal d'annulation : date manquante");
  put("absence", R"([{"date":"2026-06-10","previous":{"kind":"holiday"}}])", R"([{"date":"2026-06-10","previous":null}])");
  EXPECT_EQ(internal_text(), "journal d'annulation : motif inconnu");
  put("cancel_planned_pause", R"({"id":3,"day":"2026-06-10","from":1})", "[null]");
  EXPECT_EQ(internal_text(), "journal d'annulation : « to » manque");
  // Refused damaged rows stay in the log.
  EXPECT_EQ(log_size(), 1);

  // Written before the log kept "after": always stale, and dropped.
  put("add_entry", "{\"id\":1}", "null");
  EXPECT_TRUE(undo_is_stale());
  EXPECT_EQ(log_size(), 0);
  // push_undo throws on an edit_entry whose before is an empty object.
  EXPECT_THROW(push_undo(c(), "2026-06-10", UndoKind::edit_entry, json::object()), CoreError);
}

TEST(UndoJson, IntegersNeverEqualRealNumbers) {
  // Object key order does not matter. Array order, length and types do, and an integer never
  // equals a real of the same value.
  EXPECT_TRUE(undo_json::same_value(json::parse(R"({"a":[1,null,"x"],"b":true})"),
                                    json::parse(R"({"b":true,"a":[1,null,"x"]})")));
  EXPECT_TRUE(undo_json::same_value(json(std::int64_t{5}), json::parse("5")));
  EXPECT_FALSE(undo_json::same_value(json::parse("[5]"), json::parse("[5.0]")));
  EXPECT_FALSE(undo_json::same_value(json::parse("[5]"), json::parse("[5,6]")));
  EXPECT_FALSE(undo_json::same_value(json::parse("null"), json::parse("[]")));
  // 9223372036854775808 is one past the int64 maximum, so as_int gives nothing; negative integers
  // come back as they are.
  EXPECT_EQ(undo_json::as_int(json::parse("9223372036854775808")), std::nullopt);
  EXPECT_EQ(undo_json::as_int(json::parse("-3")), -3);
}

}  // namespace
}  // namespace pendro
