// A lot left running overnight: its run across the midnight cuts, and stopping it or taking a
// break at an instant of an earlier night, each in one settled transaction as the actions run it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "stopwatch/open_run.h"
#include "stopwatch/settled_transaction.h"
#include "store/error.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::count_rows;
using testing::named_lot;
using testing::paris;
using testing::paris_at;
using testing::set_day_status;

// Each test works on one lot, Relecture, made in SetUp, and drives every action through at(),
// which pins the clock to a local Paris time.
class OpenRunTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    lot_ = named_lot(db(), "Relecture");
  }
  // The transaction frame of every action: BEGIN IMMEDIATE, the settle step (the midnight cut),
  // the operation, COMMIT.
  template <class F>
  auto at(const std::string& local_now, F&& op) {
    const std::int64_t now = paris_at(local_now);
    // The clock always returns the same instant, so the settle step cuts at every midnight before
    // it; the result of op is returned.
    return settled_transaction(db(), paris(), [now] { return now; }, std::forward<F>(op));
  }
  // A lot started at 17:00 on Monday 2026-06-08 with a note and a countdown, left running.
  std::int64_t overnight() {
    // No end means the entry is left open; the last argument is its note.
    const std::int64_t id = add_row(db(), lot_, paris_at("2026-06-08 17:00"), std::nullopt, "relire le chapitre 3");
    // The countdown is set directly, to noon two days after the start.
    db().run("UPDATE entries SET until = ?1 WHERE id = ?2", paris_at("2026-06-10 12:00"), id);
    return id;
  }
  std::string closed_totals(const std::string& date) {
    // An empty string stands for no stored totals.
    return db().query_opt_text("SELECT closed_totals FROM days WHERE date = ?1", date).value_or("");
  }
  bool has_row(const std::string& from, const std::string& to) {
    // True only when exactly one entry has these exact bounds.
    return count_rows(db(), "start_at = " + std::to_string(paris_at(from)) +
                                " AND end_at = " + std::to_string(paris_at(to))) == 1;
  }
  // The French message of the CoreError `f` throws inside a transaction at `local_now`.
  std::string refusal(const std::string& local_now, const std::function<void(const OpContext&)>& f) {
    // Gives the CoreError's message, or an empty string when the action succeeds; any other
    // exception still propagates.
    try {
      at(local_now, f);
    } catch (const CoreError& error) {
      return error.message();
    }
    return "";
  }

  std::int64_t lot_ = 0;
};

TEST_F(OpenRunTest, TheRunGoesBackOverMidnightCutsOnly) {
  // A stop and a restart of the same lot at the same instant begins a new run; a cut at midnight
  // does not, and neither does another lot's piece ending at that midnight.
  add_row(db(), lot_, paris_at("2026-06-08 15:00"), paris_at("2026-06-08 16:00"));
  // The open entry starts exactly where the 15:00–16:00 piece ends, which counts as a restart, so
  // the run begins at 16:00 and not at 15:00.
  const std::int64_t monday = add_row(db(), lot_, paris_at("2026-06-08 16:00"), std::nullopt);
  at("2026-06-09 08:00", [](const OpContext&) {});  // settled: cut at midnight
  // Added after settling: this other lot's piece ends at the same midnight but must not join the
  // run.
  add_row(db(), named_lot(db(), "Autre"), paris_at("2026-06-08 23:00"), paris_at("2026-06-09 00:00"));

  // Settling cut the open entry into a closed piece 16:00–00:00 and an open piece from 00:00,
  // whose end is reported as now (08:00); the run holds both.
  const OpenRun run = *at("2026-06-09 08:00", [](const OpContext& ctx) { return open_run(ctx); });
  EXPECT_EQ(run.lot_id, lot_);
  ASSERT_EQ(run.pieces.size(), 2u);
  EXPECT_EQ(run.pieces[0], (RunPiece{monday, paris_at("2026-06-08 16:00"), paris_at("2026-06-09 00:00")}));
  EXPECT_EQ(run.start(), paris_at("2026-06-08 16:00"));
  EXPECT_EQ(run.open().start, paris_at("2026-06-09 00:00"));
  EXPECT_EQ(run.open().end, paris_at("2026-06-09 08:00"));

  // What a notification about this run may still act on: any of its pieces' starts.
  for (const char* start : {"2026-06-08 16:00", "2026-06-09 00:00"}) {
    EXPECT_EQ(refusal("2026-06-09 08:00", [&](const OpContext& ctx) { open_run_holding(ctx, paris_at(start)); }), "")
        << start;
  }
  // 15:00 starts the earlier, separate piece, so it is refused as if nothing were running.
  EXPECT_EQ(refusal("2026-06-09 08:00",
                    [&](const OpContext& ctx) { open_run_holding(ctx, paris_at("2026-06-08 15:00")); }),
            "Aucun lot en cours.");

  // Closing every open entry leaves no run, so open_run gives nothing.
  db().run("UPDATE entries SET end_at = start_at + 60 WHERE end_at IS NULL");
  EXPECT_EQ(at("2026-06-09 08:00", [](const OpContext& ctx) { return open_run(ctx); }), std::nullopt);
}

TEST_F(OpenRunTest, StopAtAnInstantOfTheFirstEveningAcrossOneOrTwoNights) {
  struct Case {
    const char* now;
    std::vector<const char*> closed_days;  // left closed by the ticker the morning after
  };
  // The same stop at 17:30 on the first evening, made one or two mornings later; each case starts
  // from empty tables.
  const Case cases[] = {{"2026-06-09 08:42", {"2026-06-08"}}, {"2026-06-10 08:42", {"2026-06-08", "2026-06-09"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    db().exec("DELETE FROM entries; DELETE FROM days");
    const std::int64_t first = overnight();
    at(c.now, [&](const OpContext& ctx) {
      for (const char* day : c.closed_days) mark_day_closed(ctx, day);
    });
    // Before the stop, the closed first day counts 17:00 to midnight: 7 h = 25200 seconds.
    EXPECT_EQ(closed_totals("2026-06-08"), R"({"sans ID":{"Relecture":25200}})");

    // Settles first, then keeps only the first piece, cut at 17:30: 30 min = 1800 seconds.
    const StoppedLot stopped = at(c.now, [](const OpContext& ctx) { return stop_run_at(ctx, paris_at("2026-06-08 17:30")); });

    EXPECT_EQ(stopped.entry.id, first);
    EXPECT_EQ(stopped.duration, 1800);
    EXPECT_EQ(open_entry(db()), std::nullopt);
    EXPECT_EQ(count_rows(db()), 1) << "every later piece goes, today's included";
    EXPECT_TRUE(has_row("2026-06-08 17:00", "2026-06-08 17:30"));
    EXPECT_EQ(closed_totals("2026-06-08"), R"({"sans ID":{"Relecture":1800}})") << "a closed day's totals follow";
    if (c.closed_days.size() == 2) {
      // The middle day, closed and now without work, keeps its row with an empty totals object.
      EXPECT_EQ(closed_totals("2026-06-09"), "{}");
    }
  }
}

TEST_F(OpenRunTest, PauseAtAnInstantTwoNightsBackRestartsTheLotNow) {
  const std::int64_t first = overnight();
  // Only the first day is marked closed, while the middle day is set to declared, so the pause
  // must change one and flag the other.
  at("2026-06-10 08:00", [](const OpContext& ctx) { mark_day_closed(ctx, "2026-06-08"); });
  set_day_status(db(), "2026-06-09", "declared");
  // The id of the piece left open by the settle; the pause must keep this row as the open entry.
  const std::int64_t open = open_entry(db())->id;

  at("2026-06-10 08:42", [](const OpContext& ctx) { pause_run_at(ctx, paris_at("2026-06-08 17:30")); });

  // Two rows remain: the first piece cut at 17:30 and the open one, so the middle day's piece is
  // gone.
  EXPECT_EQ(count_rows(db()), 2);
  EXPECT_TRUE(has_row("2026-06-08 17:00", "2026-06-08 17:30"));
  EXPECT_EQ(entry_by_id(db(), first).end, paris_at("2026-06-08 17:30"));
  EXPECT_EQ(open_entry(db()), (OpenEntry{open, lot_, paris_at("2026-06-10 08:42")})) << "the open entry goes on from now";
  EXPECT_EQ(entry_timer(db(), open).until, paris_at("2026-06-10 12:00")) << "with its countdown";
  EXPECT_EQ(closed_totals("2026-06-08"), R"({"sans ID":{"Relecture":1800}})");
  // A declared day whose time changed is flagged to be declared again.
  EXPECT_EQ(day_status(db(), "2026-06-09"), DayStatus::to_redeclare);
}

// Pausing exactly at the midnight cut keeps 17:00–00:00 whole, drops what followed, and reopens
// the lot at now.
TEST_F(OpenRunTest, PauseAtAMidnightKeepsThePieceBeforeItWhole) {
  overnight();
  at("2026-06-09 08:42", [](const OpContext& ctx) { pause_run_at(ctx, paris_at("2026-06-09 00:00")); });
  EXPECT_TRUE(has_row("2026-06-08 17:00", "2026-06-09 00:00"));
  EXPECT_EQ(open_entry(db())->start, paris_at("2026-06-09 08:42"));
  EXPECT_EQ(count_rows(db()), 2);
}

// Inside a single open entry, the pause splits it: the part before the idle instant becomes a new
// closed row without the note, while the open row keeps its id and note and restarts at now.
TEST_F(OpenRunTest, WithinTheOpenEntryTheBreakKeepsItsFirstPartAsBefore) {
  const std::int64_t open = add_row(db(), lot_, paris_at("2026-06-09 14:00"), std::nullopt, "note");
  at("2026-06-09 15:00", [](const OpContext& ctx) { pause_run_at(ctx, paris_at("2026-06-09 14:40")); });
  EXPECT_TRUE(has_row("2026-06-09 14:00", "2026-06-09 14:40"));
  EXPECT_EQ(count_rows(db(), "note IS NULL AND end_at IS NOT NULL"), 1) << "the kept part has no note";
  EXPECT_EQ(open_entry(db()), (OpenEntry{open, lot_, paris_at("2026-06-09 15:00")}));
  EXPECT_EQ(entry_by_id(db(), open).note, "note");

  // Stopping at 15:10 then closes the open row there, and nothing stays open.
  at("2026-06-09 15:30", [](const OpContext& ctx) { stop_run_at(ctx, paris_at("2026-06-09 15:10")); });
  EXPECT_TRUE(has_row("2026-06-09 15:00", "2026-06-09 15:10"));
  EXPECT_EQ(open_entry(db()), std::nullopt);
}

// The run is only the open entry from 17:00, because the 12:00–16:00 piece ends an hour before it
// and does not join it.
TEST_F(OpenRunTest, AnInstantOutsideTheRunChangesNothing) {
  add_row(db(), lot_, paris_at("2026-06-08 12:00"), paris_at("2026-06-08 16:00"));
  overnight();
  const std::string outside = "Pause invalide : l'inactivité doit avoir commencé pendant l'entrée en cours.";
  // Both ends of the run, 17:00 and now (08:42), are refused along with instants beyond them, so
  // an idle instant must lie strictly between the run's start and now.
  for (const char* idle : {"2026-06-08 15:00", "2026-06-08 17:00", "2026-06-09 08:42", "2026-06-09 09:00"}) {
    SCOPED_TRACE(idle);
    EXPECT_EQ(refusal("2026-06-09 08:42", [&](const OpContext& ctx) { pause_run_at(ctx, paris_at(idle)); }), outside);
    EXPECT_EQ(refusal("2026-06-09 08:42", [&](const OpContext& ctx) { stop_run_at(ctx, paris_at(idle)); }), outside);
  }
  EXPECT_EQ(count_rows(db()), 2) << "only the first entry and the one left open: nothing was settled or cut";

  // Closed at 18:00, the entry no longer forms a run, so even 17:30, inside it, is refused as
  // nothing running.
  db().run("UPDATE entries SET end_at = ?1 WHERE end_at IS NULL", paris_at("2026-06-08 18:00"));
  EXPECT_EQ(refusal("2026-06-09 08:42",
                    [](const OpContext& ctx) { pause_run_at(ctx, paris_at("2026-06-08 17:30")); }),
            "Aucun lot en cours.");
}

}  // namespace
}  // namespace pendro
