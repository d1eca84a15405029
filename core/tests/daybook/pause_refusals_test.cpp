// The facts a refused break carries beside its French message: which rule of a break it broke,
// the planned break it overlaps, the entry a moved break would leave without time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "daybook/book_pauses.h"
#include "store/error.h"
#include "refused.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::named_lot;
using testing::paris_at;
using testing::refused;

// An instant in Paris on 2026-03-26 at the given hh:mm.
std::int64_t today(const std::string& hhmm) { return paris_at("2026-03-26 " + hhmm); }

class PauseRefusalsTest : public testing::DbTest {};

// A lot ran 11:00–11:50 and a break is planned 12:10–13:00; at 12:30 a past break 12:00–12:20 has
// no tracked time to take off: that is the rule it breaks, not the planned break.
TEST_F(PauseRefusalsTest, APastBreakOverNoTrackedTimeSaysSoEvenBesideAPlannedOne) {
  // The planned break begins after the past break ends, so the lack of tracked time is the only
  // rule broken.
  add_row(db(), named_lot(db(), "Lot"), today("11:00"), today("11:50"));
  std::int64_t planned = testing::plan_pause(db(), "2026-03-26", today("12:10"), today("13:00"));
  const std::int64_t now = today("12:30");
  CoreError untracked = refused([&] { cut_past_pause(ctx(now), today("12:00"), today("12:20")); });
  EXPECT_EQ(untracked.message(), "Pause invalide : il n'y a aucune entrée à ces heures : rien à retirer.");
  EXPECT_EQ(untracked.facts(), (RefusalFacts{.rule = "untracked"}));

  // Each case raises a refusal; its facts alone are compared.
  struct Case {
    std::function<void()> raise;
    RefusalFacts facts;
  } cases[] = {
      {[&] { plan_pause(ctx(now), today("12:50"), today("13:30")); },
       {.rule = "planned_overlap", .pause = MetPause{planned, today("12:10"), today("13:00")}}},
      {[&] { plan_pause(ctx(now), today("12:00"), today("12:25")); }, {.rule = "passed"}},
      {[&] { plan_pause(ctx(now), today("14:00"), today("14:00")); }, {.rule = "reversed"}},
      {[&] { cut_past_pause(ctx(now), today("11:20"), today("11:10")); }, {.rule = "reversed"}},
      {[&] { cut_past_pause(ctx(now), today("11:20"), today("12:40")); }, {.at = today("12:40"), .now = now}},
      {[&] { cancel_planned_pause(ctx(now), planned + 1); }, {.rule = "planned_gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts.rule);
    // For the case without a rule, the trace is empty.
    EXPECT_EQ(refused(c.raise).facts(), c.facts);
  }
}

TEST_F(PauseRefusalsTest, AMovedBreakNamesTheEntryItWouldLeaveWithoutTime) {
  // Avant 11:30–12:00, Après 13:00–14:00 and a lot running from 14:30, with now at 15:00.
  std::int64_t before = add_row(db(), named_lot(db(), "Avant"), today("11:30"), today("12:00"));
  std::int64_t after = add_row(db(), named_lot(db(), "Après"), today("13:00"), today("14:00"));
  std::int64_t running = add_row(db(), named_lot(db(), "En cours"), today("14:30"), std::nullopt);
  const std::int64_t now = today("15:00");
  // first and second are the two entries passed to move_pause.
  struct Case {
    std::int64_t first, second;
    const char* from;
    const char* to;
    RefusalFacts facts;
  } cases[] = {
      {before, after, "11:30", "13:00",
       {.rule = "entry_before", .entry = MetEntry{before, "Avant", today("11:30"), today("12:00"), false},
        .bound = today("11:30")}},
      {before, after, "12:00", "14:00",
       {.rule = "entry_after", .entry = MetEntry{after, "Après", today("13:00"), today("14:00"), false},
        .bound = today("14:00")}},
      {after, running, "14:00", "15:10",
       {.rule = "running_after", .entry = MetEntry{running, "En cours", today("14:30"), now, true}, .bound = now}},
      {before, after, "12:40", "12:20", {.rule = "reversed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts.rule);
    // refused runs the call and hands back the CoreError it raised.
    CoreError error = refused([&] { move_pause(ctx(now), c.first, c.second, today(c.from), today(c.to)); });
    EXPECT_EQ(error.facts(), c.facts);
  }
}

}  // namespace
}  // namespace pendro
