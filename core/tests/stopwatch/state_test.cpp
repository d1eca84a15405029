/*
 * Checks what current_state, worked_seconds_of_day and recent_lots report from the entries table
 * and the paused lot kept in the state table. A running entry gives RunningState whatever paused
 * lot is stored; with no running entry, a stored paused lot gives PausedState read from that lot's
 * newest entry; an empty database gives IdleState. Each test fixes now through ctx and compares
 * durations in seconds.
 */
#include <gtest/gtest.h>

#include "stopwatch/entries.h"
#include "stopwatch/state.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::DbTest;
using testing::named_lot;
using testing::paris_at;

class StateTest : public DbTest {
 protected:
  std::int64_t lot_ = 0;
  void SetUp() override {
    DbTest::SetUp();
    lot_ = named_lot(db(), "Relecture");
  }
  // Stores lot as the paused lot by writing the state table directly.
  void pause(std::int64_t lot) { db().run("UPDATE state SET paused_lot_id = ?1", lot); }
};

// At 10:00, with a closed hour from 08:00 to 09:00 and an entry running since 09:15, the duration
// is 45 min (2700 s) and today's total is 3600 + 2700; the running entry wins although the paused
// lot names another lot.
TEST_F(StateTest, IdleThenRunningWhateverThePausedLotSays) {
  const std::int64_t now = paris_at("2026-06-11 10:00");
  EXPECT_TRUE(std::holds_alternative<IdleState>(current_state(ctx(now))));

  add_row(db(), lot_, paris_at("2026-06-11 08:00"), paris_at("2026-06-11 09:00"));
  std::int64_t id = add_row(db(), lot_, paris_at("2026-06-11 09:15"), std::nullopt);
  db().run("UPDATE entries SET source = 'claude-code', workdir = '/w', until = ?1 WHERE id = ?2", now + 600, id);
  pause(named_lot(db(), "Autre"));

  auto state = current_state(ctx(now));
  ASSERT_TRUE(std::holds_alternative<RunningState>(state));
  const auto& running = std::get<RunningState>(state);
  EXPECT_EQ(running.lot.name, "Relecture");
  EXPECT_EQ(running.since, paris_at("2026-06-11 09:15"));
  EXPECT_EQ(running.duration, 2700);
  EXPECT_EQ(running.today_seconds, 3600 + 2700);
  EXPECT_EQ(running.source, EntrySource::claude_code);
  EXPECT_EQ(running.workdir, "/w");
  EXPECT_EQ(running.until, now + 600);

  // The clock went back behind the start: no negative duration.
  EXPECT_EQ(std::get<RunningState>(current_state(ctx(paris_at("2026-06-11 09:00")))).duration, 0);
}

// The paused lot's newest entry ran 09:15 to 10:00 and is read at 10:30: since is that end and
// duration is that entry's 2700 s. remaining is measured from the entry's end, not from now: until
// 10:20 gives 1200 s, while an until before the end, equal to it, or absent gives none.
TEST_F(StateTest, PausedLotReadsItsNewestEntry) {
  const std::int64_t now = paris_at("2026-06-11 10:30");
  std::int64_t id = add_row(db(), lot_, paris_at("2026-06-11 09:15"), paris_at("2026-06-11 10:00"));
  pause(lot_);
  struct Case {
    std::optional<std::int64_t> until;
    TimerState remaining;
  };
  for (const Case& c : {Case{paris_at("2026-06-11 10:20"), 1200}, Case{paris_at("2026-06-11 09:50"), std::nullopt},
                        Case{paris_at("2026-06-11 10:00"), std::nullopt}, Case{std::nullopt, std::nullopt}}) {
    db().run("UPDATE entries SET until = ?1 WHERE id = ?2", c.until, id);
    auto state = current_state(ctx(now));
    ASSERT_TRUE(std::holds_alternative<PausedState>(state));
    const auto& paused = std::get<PausedState>(state);
    EXPECT_EQ(paused.since, paris_at("2026-06-11 10:00"));
    EXPECT_EQ(paused.duration, 2700);
    EXPECT_EQ(paused.remaining, c.remaining);
  }

  // A paused lot with no entries: since is now, duration 0, no countdown and no source, and the
  // lot is still named.
  pause(named_lot(db(), "Jamais lancé"));
  const PausedState empty = std::get<PausedState>(current_state(ctx(now)));
  EXPECT_EQ(empty.since, now);
  EXPECT_EQ(empty.duration, 0);
  EXPECT_EQ(empty.remaining, std::nullopt);
  EXPECT_EQ(empty.source, std::nullopt);
  EXPECT_EQ(empty.lot.name, "Jamais lancé");
}

// An entry from 23:00 to 01:00 counts one hour on each side of midnight, and the running entry
// counts up to now, 1800 s.
TEST_F(StateTest, WorkedSecondsAreClippedToTheDate) {
  add_row(db(), lot_, paris_at("2026-06-10 23:00"), paris_at("2026-06-11 01:00"));
  add_row(db(), lot_, paris_at("2026-06-11 09:00"), std::nullopt);
  const std::int64_t now = paris_at("2026-06-11 09:30");
  EXPECT_EQ(worked_seconds_of_day(ctx(now), "2026-06-10"), 3600);
  EXPECT_EQ(worked_seconds_of_day(ctx(now), "2026-06-11"), 3600 + 1800);
}

// At 10:00 a lot last used 8 days ago is left out, one whose entry ended exactly 604800 s (7 days)
// before now is kept, and a lot under an archived parent is left out until it becomes the paused
// lot; lots come latest end first.
TEST_F(StateTest, RecentLotsWithinSevenDaysLatestFirst) {
  const std::int64_t now = paris_at("2026-06-11 10:00");
  std::int64_t old = named_lot(db(), "Ancien");
  std::int64_t edge = named_lot(db(), "Limite");
  add_row(db(), old, now - 8 * 86400 - 3600, now - 8 * 86400);
  add_row(db(), edge, now - 604800 - 600, now - 604800);
  add_row(db(), lot_, paris_at("2026-06-11 08:00"), paris_at("2026-06-11 09:00"));

  // A lot under an archived parent, inserted directly with its parent.
  db().run("INSERT INTO parents (project_id, monday_id, archived) VALUES (1, 'T-9', 1)");
  db().run("INSERT INTO lots (project_id, parent_id) VALUES (1, ?1)", db().last_insert_rowid());
  std::int64_t archived = db().last_insert_rowid();
  add_row(db(), archived, paris_at("2026-06-10 08:00"), paris_at("2026-06-10 09:00"));

  auto lots = recent_lots(ctx(now), 8);
  ASSERT_EQ(lots.size(), 2u);
  EXPECT_EQ(lots[0].lot.id, lot_);
  EXPECT_EQ(lots[0].last_end, paris_at("2026-06-11 09:00"));
  EXPECT_EQ(lots[0].today_total, 3600);
  EXPECT_FALSE(lots[0].current);
  EXPECT_EQ(lots[1].lot.id, edge);

  // The paused lot under an archived parent is shown, and marked current.
  pause(archived);
  lots = recent_lots(ctx(now), 8);
  ASSERT_EQ(lots.size(), 3u);
  EXPECT_EQ(lots[1].lot.id, archived);
  EXPECT_TRUE(lots[1].current);
  // The limit caps the count, so 1 returns only the latest lot.
  EXPECT_EQ(recent_lots(ctx(now), 1).size(), 1u);

  // An open entry makes its lot current and last used now.
  add_row(db(), edge, paris_at("2026-06-11 09:30"), std::nullopt);
  lots = recent_lots(ctx(now), 8);
  EXPECT_EQ(lots[0].lot.id, edge);
  // The running lot's last end is now, and its today_total is 09:30 to 10:00, 1800 s.
  EXPECT_EQ(lots[0].last_end, now);
  EXPECT_EQ(lots[0].today_total, 1800);
  EXPECT_TRUE(lots[0].current);
  // The archived lot, now third, is no longer current although it is still the paused lot, since a
  // running entry takes that place.
  EXPECT_FALSE(lots[2].current);
}

}  // namespace
}  // namespace pendro
