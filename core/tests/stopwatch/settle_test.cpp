/*
 * Exercises the settling of stored time entries against a test database: cutting entries that run
 * past local midnights into one row per day, carving due planned pauses out of entries, and
 * reporting the gaps and totals of a day. Each test builds rows through the shared helpers, calls
 * split_at_midnights, apply_due_pauses, settle or mark_day_closed with a context fixed at a chosen
 * instant, then reads the entries table back as ordered start and end pairs. Instants come from
 * paris_at, and the day-length test shows that midnights follow a local clock with 23- and 25-hour
 * days at the clock changes. Planned pauses are expected to be deleted once handled, whether or
 * not they cut anything.
 */
#include <gtest/gtest.h>

#include "stopwatch/day_pauses.h"
#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/settle.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::DbTest;
using testing::named_lot;
using testing::paris_at;
using testing::plan_pause;

// One entries row as the tests compare it, with an empty end while the entry is still running; the
// defaulted equality lets a whole vector of rows be checked in one EXPECT.
struct Span {
  std::int64_t start;
  std::optional<std::int64_t> end;
  bool operator==(const Span&) const = default;
};

class SettleTest : public DbTest {
 protected:
  // Reads every entry row, removed ones included, ordered by start and then id so that rows with
  // equal starts still come back in a fixed order.
  std::vector<Span> spans() {
    std::vector<Span> out;
    Stmt stmt = db().prepare("SELECT start_at, end_at FROM entries ORDER BY start_at, id");
    while (stmt.step()) out.push_back({stmt.int64(0), stmt.opt_int64(1)});
    return out;
  }
  // Lot made in SetUp; each test adds its rows under it unless it names another lot.
  std::int64_t lot_ = 0;
  void SetUp() override {
    DbTest::SetUp();
    lot_ = named_lot(db(), "Relecture");
  }
};

// An entry open since 22:00 and split at 01:00 keeps its id and note but now ends at midnight; the
// running piece is a new row from midnight that carries the lot, source, workdir and countdown but
// no note.
TEST_F(SettleTest, OpenEntryIsCutAtMidnightKeepingIdNoteAndMovingTheCountdown) {
  std::int64_t id = add_row(db(), lot_, paris_at("2026-06-10 22:00"), std::nullopt, "ma note");
  // Source, workdir and a countdown (until 02:00, ring already sent at 00:30) are set directly so
  // the test can see which fields move to the new running row.
  db().run("UPDATE entries SET source = 'claude-code', workdir = '/w', until = ?1, ring_sent_at = ?2 WHERE id = ?3",
           paris_at("2026-06-11 02:00"), paris_at("2026-06-11 00:30"), id);

  split_at_midnights(ctx(paris_at("2026-06-11 01:00")));

  Entry first = entry_by_id(db(), id);
  EXPECT_EQ(first.end, paris_at("2026-06-11 00:00"));
  EXPECT_EQ(first.note, "ma note");
  auto open = open_entry(db());
  ASSERT_TRUE(open);
  // The original id stays with the closed first day, not with the piece that keeps running.
  EXPECT_NE(open->id, id);
  Entry second = entry_by_id(db(), open->id);
  EXPECT_EQ(second.start, paris_at("2026-06-11 00:00"));
  EXPECT_EQ(second.lot_id, lot_);
  EXPECT_EQ(second.source, EntrySource::claude_code);
  EXPECT_EQ(second.workdir, "/w");
  EXPECT_EQ(second.note, std::nullopt);
  // The countdown fields follow the running piece, since that is the row the timer still applies
  // to.
  EntryTimer timer = entry_timer(db(), open->id);
  EXPECT_EQ(timer.until, paris_at("2026-06-11 02:00"));
  EXPECT_EQ(timer.ring_sent_at, paris_at("2026-06-11 00:30"));
}

// Open from 22:00 three evenings back and split at 01:00: three closed rows, each ending at the
// next midnight, plus the running row from the last midnight.
TEST_F(SettleTest, EntryOpenAcrossSeveralMidnightsGetsOneRowPerDay) {
  add_row(db(), lot_, paris_at("2026-06-08 22:00"), std::nullopt);
  split_at_midnights(ctx(paris_at("2026-06-11 01:00")));
  EXPECT_EQ(spans(), (std::vector<Span>{
                         {paris_at("2026-06-08 22:00"), paris_at("2026-06-09 00:00")},
                         {paris_at("2026-06-09 00:00"), paris_at("2026-06-10 00:00")},
                         {paris_at("2026-06-10 00:00"), paris_at("2026-06-11 00:00")},
                         {paris_at("2026-06-11 00:00"), std::nullopt},
                     }));
}

// Across a clock change the middle row still runs from one local midnight to the next, so it lasts
// 23 h at the spring change and 25 h at the autumn one instead of 24 h.
TEST_F(SettleTest, DaysOfTwentyThreeAndTwentyFiveHoursAreWholeRows) {
  struct Case {
    const char* start;
    const char* middle;
    const char* next;
    const char* now;
    std::int64_t middle_length;
  };
  for (const Case& c : {Case{"2026-03-28 22:00", "2026-03-29 00:00", "2026-03-30 00:00", "2026-03-30 01:00", 23 * 3600},
                        Case{"2026-10-24 22:00", "2026-10-25 00:00", "2026-10-26 00:00", "2026-10-26 01:00", 25 * 3600}}) {
    SCOPED_TRACE(c.start);
    // Each case starts from an empty table so rows left by the previous case do not mix in.
    db().exec("DELETE FROM entries");
    add_row(db(), lot_, paris_at(c.start), std::nullopt);
    split_at_midnights(ctx(paris_at(c.now)));
    auto rows = spans();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Span{paris_at(c.start), paris_at(c.middle)}));
    EXPECT_EQ(rows[1], (Span{paris_at(c.middle), paris_at(c.next)}));
    // 23 * 3600 = 82800 seconds for the spring case and 25 * 3600 = 90000 for the autumn one.
    EXPECT_EQ(*rows[1].end - rows[1].start, c.middle_length);
    EXPECT_EQ(rows[2], (Span{paris_at(c.next), std::nullopt}));
  }
}

// A start lying exactly on midnight has no earlier day to close, so no zero-length row is made.
TEST_F(SettleTest, StartExactlyAtMidnightIsNotSplit) {
  add_row(db(), lot_, paris_at("2026-06-11 00:00"), std::nullopt);
  split_at_midnights(ctx(paris_at("2026-06-11 09:00")));
  EXPECT_EQ(spans(), (std::vector<Span>{{paris_at("2026-06-11 00:00"), std::nullopt}}));
}

// A pause from 12:00 to 12:30 applied at 12:45 closes the running entry at 12:00 and resumes it at
// 12:30; unlike the midnight split, the running row keeps the original id and the note, and the
// closed piece is the new row without a note.
TEST_F(SettleTest, DuePauseCutsTheRunningEntryWhichKeepsRunning) {
  std::int64_t id = add_row(db(), lot_, paris_at("2026-06-11 11:00"), std::nullopt, "note");
  plan_pause(db(), "2026-06-11", paris_at("2026-06-11 12:00"), paris_at("2026-06-11 12:30"));

  apply_due_pauses(ctx(paris_at("2026-06-11 12:45")));

  EXPECT_EQ(spans(), (std::vector<Span>{{paris_at("2026-06-11 11:00"), paris_at("2026-06-11 12:00")},
                                        {paris_at("2026-06-11 12:30"), std::nullopt}}));
  auto open = open_entry(db());
  ASSERT_TRUE(open);
  EXPECT_EQ(open->id, id);
  EXPECT_EQ(entry_by_id(db(), id).note, "note");
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM entries WHERE note IS NULL"), 1);
  // The handled pause is removed from planned_pauses.
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 0);
}

// With a pause from 12:00 to 12:30: an entry ending inside it is cut at 12:00, one ending after it
// becomes two rows around the gap, and one that begins at or after the pause's start is left as it
// is.
TEST_F(SettleTest, DuePauseCutsClosedEntriesByWhereTheyEnd) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::pair<const char*, const char*>> after;
  };
  const Case cases[] = {
      {"11:00", "12:15", {{"11:00", "12:00"}}},
      {"11:00", "13:00", {{"11:00", "12:00"}, {"12:30", "13:00"}}},
      {"12:10", "12:20", {{"12:10", "12:20"}}},
      {"12:00", "12:40", {{"12:00", "12:40"}}},
  };
  // Turns an HH:MM on the test day into an instant.
  auto at = [](const char* hhmm) { return paris_at(std::string("2026-06-11 ") + hhmm); };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    db().exec("DELETE FROM entries");
    add_row(db(), lot_, at(c.from), at(c.to));
    plan_pause(db(), "2026-06-11", at("12:00"), at("12:30"));
    apply_due_pauses(ctx(at("13:30")));
    std::vector<Span> expected;
    for (auto [from, to] : c.after) expected.push_back({at(from), at(to)});
    EXPECT_EQ(spans(), expected);
  }
}

// Two breaks planned end to end over a running lot are both taken out, whether the ticker runs
// between their ends or not; an entry begun inside the first meets only the second.
TEST_F(SettleTest, TouchingPausesAreBothTakenOut) {
  auto at = [](const char* hhmm) { return paris_at(std::string("2026-06-11 ") + hhmm); };
  struct Case {
    const char* name;
    const char* from;
    const char* to;  // nullptr: running
    std::vector<const char*> settled_at;
    std::vector<std::pair<const char*, const char*>> after;  // "" for running
    std::int64_t noted;  // the rows that keep the note
  };
  // Pauses run 14:00 to 14:30 and 14:30 to 15:00. In the first case settling at 14:30 and 14:40
  // must not resume the entry between the two pauses, so the end result is one gap from 14:00 to
  // 15:00; an entry begun at 14:10 is not cut by the first pause but the second removes 14:30 to
  // 15:00.
  const Case cases[] = {
      {"running, settled between the ends", "13:00", nullptr, {"14:30", "14:40", "15:00"},
       {{"13:00", "14:00"}, {"15:00", ""}}, 1},
      {"running, settled once", "13:00", nullptr, {"15:10"}, {{"13:00", "14:00"}, {"15:00", ""}}, 1},
      {"ended in the second pause", "13:00", "14:45", {"14:30", "15:00"}, {{"13:00", "14:00"}}, 1},
      {"ended after both", "13:00", "16:00", {"14:30", "15:00"}, {{"13:00", "14:00"}, {"15:00", "16:00"}}, 1},
      {"begun inside the first", "14:10", nullptr, {"14:30", "15:00"}, {{"14:10", "14:30"}, {"15:00", ""}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("DELETE FROM entries; DELETE FROM planned_pauses");
    std::optional<std::int64_t> end;
    if (c.to) end = at(c.to);
    add_row(db(), lot_, at(c.from), end, "note");
    plan_pause(db(), "2026-06-11", at("14:00"), at("14:30"));
    plan_pause(db(), "2026-06-11", at("14:30"), at("15:00"));
    // Several instants run settle repeatedly; the first two cases expect the same rows from three
    // settles as from one late settle.
    for (const char* now : c.settled_at) settle(ctx(at(now)));
    std::vector<Span> expected;
    for (auto [from, to] : c.after) expected.push_back({at(from), *to ? std::optional(at(to)) : std::nullopt});
    EXPECT_EQ(spans(), expected);
    // noted is 1 in every case: however many pieces are made, only one row keeps the note.
    EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM entries WHERE note = 'note'"), c.noted);
    EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 0);
  }
}

// Closing the day applies the ended break that waited for the next one, and that next one up to
// now: the entry inside it, up to 14:50, was break too.
TEST_F(SettleTest, ClosingTheDayAppliesAnEndedPauseAndTheTouchingOneUnderWay) {
  auto at = [](const char* hhmm) { return paris_at(std::string("2026-06-11 ") + hhmm); };
  add_row(db(), lot_, at("13:00"), at("14:50"));
  add_row(db(), lot_, at("15:10"), at("15:20"));
  plan_pause(db(), "2026-06-11", at("14:00"), at("14:30"));
  plan_pause(db(), "2026-06-11", at("14:30"), at("15:30"));
  // At 14:45 the first pause has ended but the one touching it is still under way, so settle
  // leaves the entries unchanged and the ended pause waits.
  settle(ctx(at("14:45")));
  EXPECT_EQ(spans(), (std::vector<Span>{{at("13:00"), at("14:50")}, {at("15:10"), at("15:20")}}));
  // Closing the day at 15:25, before the second pause ends, applies both: the first entry, which
  // ran on to 14:50, is cut at 14:00 with no piece after, because 14:30 to 14:50 lies in the
  // second pause.
  mark_day_closed(ctx(at("15:25")), "2026-06-11");
  // Entries that begin inside a break are left as they are, as with an ended one.
  EXPECT_EQ(spans(), (std::vector<Span>{{at("13:00"), at("14:00")}, {at("15:10"), at("15:20")}}));
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 0);
}

// On a day whose status is closed, declared or to_redeclare, a due pause is deleted without
// cutting any entry and without rewriting the day's stored closed_totals.
TEST_F(SettleTest, PauseOnADayThatIsNotOpenIsDroppedWithoutCutting) {
  for (const char* status : {"closed", "declared", "to_redeclare"}) {
    SCOPED_TRACE(status);
    db().exec("DELETE FROM entries");
    testing::set_day_status(db(), "2026-06-11", status);
    // A marker value in closed_totals lets the test see that the stored totals are left unchanged.
    db().run("UPDATE days SET closed_totals = '{\"x\":1}' WHERE date = '2026-06-11'");
    add_row(db(), lot_, paris_at("2026-06-11 11:00"), paris_at("2026-06-11 13:00"));
    plan_pause(db(), "2026-06-11", paris_at("2026-06-11 12:00"), paris_at("2026-06-11 12:30"));
    apply_due_pauses(ctx(paris_at("2026-06-11 12:30")));  // due: its end equals now
    EXPECT_EQ(spans(), (std::vector<Span>{{paris_at("2026-06-11 11:00"), paris_at("2026-06-11 13:00")}}));
    EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 0);
    EXPECT_EQ(db().query_opt_text("SELECT closed_totals FROM days WHERE date = '2026-06-11'"), "{\"x\":1}");
  }
}

// At 12:29, one minute before the pause ends, nothing is cut and the pause stays planned; a pause
// counts as due only once now reaches its end.
TEST_F(SettleTest, PauseNotYetOverWaits) {
  add_row(db(), lot_, paris_at("2026-06-11 11:00"), std::nullopt);
  plan_pause(db(), "2026-06-11", paris_at("2026-06-11 12:00"), paris_at("2026-06-11 12:30"));
  settle(ctx(paris_at("2026-06-11 12:29")));
  EXPECT_EQ(spans(), (std::vector<Span>{{paris_at("2026-06-11 11:00"), std::nullopt}}));
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 1);
}

TEST_F(SettleTest, PauseThatFailsHalfwayIsRolledBackWholeAndStillDeleted) {
  // The first entry's cut succeeds, the second's is refused: neither may remain half cut.
  std::int64_t a = add_row(db(), lot_, paris_at("2026-06-11 11:00"), paris_at("2026-06-11 12:10"));
  std::int64_t b = add_row(db(), named_lot(db(), "Autre"), paris_at("2026-06-11 11:30"), paris_at("2026-06-11 13:00"));
  // RAISE(ABORT) makes every UPDATE of entry b fail with an error.
  db().exec(("CREATE TRIGGER refuse BEFORE UPDATE ON entries WHEN old.id = " + std::to_string(b) +
             " BEGIN SELECT RAISE(ABORT, 'non'); END;")
                .c_str());
  plan_pause(db(), "2026-06-11", paris_at("2026-06-11 12:00"), paris_at("2026-06-11 12:30"));
  plan_pause(db(), "2026-06-11", paris_at("2026-06-11 13:10"), paris_at("2026-06-11 13:20"));

  // apply_due_pauses is called with no expectation of a throw, so it must absorb the refusal
  // itself and leave the outer transaction able to commit.
  Transaction tx(db());
  apply_due_pauses(ctx(paris_at("2026-06-11 14:00")));
  tx.commit();

  // Entry a was cut to 12:00 before b's cut failed; it is back at 12:10, so the failed pause's
  // changes were undone together.
  EXPECT_EQ(entry_by_id(db(), a).end, paris_at("2026-06-11 12:10"));
  EXPECT_EQ(testing::count_rows(db()), 2);
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 0);
}

// At 12:00, with entries 09:00 to 10:00, 10:00 to 11:00, a removed 11:05 to 11:10 and one running
// since 11:15: touching entries make no gap and the removed one does not fill one, so the only gap
// is 11:00 to 11:15 between b and c, 900 seconds, and the day's total is 3 h from 09:00 to now
// minus that gap, 9900 s.
TEST_F(SettleTest, DayPausesFindsGapsBetweenEntries) {
  auto at = [](const char* hhmm) { return paris_at(std::string("2026-06-11 ") + hhmm); };
  std::int64_t a = add_row(db(), lot_, at("09:00"), at("10:00"));
  std::int64_t b = add_row(db(), lot_, at("10:00"), at("11:00"));
  std::int64_t removed = add_row(db(), lot_, at("11:05"), at("11:10"));
  db().run("UPDATE entries SET removed = 1 WHERE id = ?1", removed);
  std::int64_t c = add_row(db(), lot_, at("11:15"), std::nullopt);
  plan_pause(db(), "2026-06-11", at("15:00"), at("15:30"));
  plan_pause(db(), "2026-06-12", paris_at("2026-06-12 15:00"), paris_at("2026-06-12 15:30"));

  DayPauses day = day_pauses(ctx(at("12:00")), "2026-06-11");
  // The removed entry is still listed, four entries in all.
  EXPECT_EQ(day.entries.size(), 4u);
  EXPECT_EQ(day.start, at("09:00"));
  EXPECT_EQ(day.end, at("12:00"));
  EXPECT_EQ(day.pause_spans, (std::vector<PauseSpan>{{b, c, at("11:00"), at("11:15")}}));
  EXPECT_EQ(day.pauses, 900);
  EXPECT_EQ(day.total, 3 * 3600 - 900);
  // Only the pause planned for the requested date is listed; the next day's one is left out.
  ASSERT_EQ(day.planned_pauses.size(), 1u);
  EXPECT_EQ(day.planned_pauses[0].from, at("15:00"));
  EXPECT_EQ(day.status, DayStatus::open);
  (void)a;

  // A date with no entries has no start or end and a zero total, while a month of 13 is not a
  // calendar date and throws CoreError.
  DayPauses empty = day_pauses(ctx(at("12:00")), "2026-06-13");
  EXPECT_EQ(empty.start, std::nullopt);
  EXPECT_EQ(empty.end, std::nullopt);
  EXPECT_EQ(empty.total, 0);
  EXPECT_TRUE(empty.pause_spans.empty());
  EXPECT_THROW(day_pauses(ctx(at("12:00")), "2026-13-01"), CoreError);
}

}  // namespace
}  // namespace pendro
