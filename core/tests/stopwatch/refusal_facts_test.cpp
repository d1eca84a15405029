// The facts a timeline refusal carries beside its French message: which entry a start or a span
// ran into, from when a start is free, the bound a cut crossed, the instant that is in the future.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stopwatch/open_run.h"
#include "stopwatch/timeline.h"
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

// A local Paris instant on the test day; hhmm may carry seconds, as in 15:30:20.
std::int64_t today(const std::string& hhmm) { return paris_at("2026-03-26 " + hhmm); }

// A start request for a lot given only by name, at the given instant.
StartLotRequest named_at(const std::string& name, std::int64_t at) {
  StartLotRequest request;
  request.lot.name = name;
  request.at = at;
  return request;
}

class RefusalFactsTest : public testing::DbTest {
 protected:
  // Gamma 11:30–12:00, Delta 13:00–14:00, Epsilon 14:30–15:00, Alpha 15:30:20–16:16:06.
  void day_of_four() {
    gamma_ = add_row(db(), named_lot(db(), "Gamma"), today("11:30"), today("12:00"));
    delta_ = add_row(db(), named_lot(db(), "Delta"), today("13:00"), today("14:00"));
    epsilon_ = add_row(db(), named_lot(db(), "Epsilon"), today("14:30"), today("15:00"));
    add_row(db(), named_lot(db(), "Alpha"), today("15:30:20"), today("16:16:06"));
  }
  std::int64_t gamma_ = 0, delta_ = 0, epsilon_ = 0;
};

// At 16:30, a start typed inside an entry gives rule "inside" with that entry, and one in the gap
// before an entry gives "before" with the entry it would run into. In both cases the bound is the
// end of the last entry, 16:16:06, the first free instant.
TEST_F(RefusalFactsTest, AStartNamesTheEntryItMeetsAndTheFirstFreeInstant) {
  day_of_four();
  const std::int64_t now = today("16:30");
  struct Case {
    const char* typed;
    const char* rule;
    std::int64_t entry;
    const char* lot;
    const char* start;
    const char* end;
  } cases[] = {
      {"13:30", "inside", delta_, "Delta", "13:00", "14:00"},
      {"11:45", "inside", gamma_, "Gamma", "11:30", "12:00"},
      {"14:15", "before", epsilon_, "Epsilon", "14:30", "15:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CoreError error = refused([&] { start_lot(ctx(now), named_at("Zeta", today(c.typed))); });
    ASSERT_EQ(error.kind(), ErrorKind::overlap);
    ASSERT_TRUE(error.facts());
    const RefusalFacts& facts = *error.facts();
    EXPECT_EQ(facts.rule, c.rule);
    // The last value is false for these closed entries; it is true for the running entry in the
    // span test.
    EXPECT_EQ(facts.entry, (MetEntry{c.entry, c.lot, today(c.start), today(c.end), false}));
    EXPECT_EQ(facts.bound, today("16:16:06"));
    EXPECT_EQ(facts.at, today(c.typed));
    EXPECT_EQ(facts.now, now);
  }
  // The message stays the one the companion program shows.
  EXPECT_EQ(refused([&] { start_lot(ctx(now), named_at("Zeta", today("13:30"))); }).message(),
            "Chevauche 13 h 00 – 14 h 00 sur Delta : raccourcis cette entrée ou l'autre.");
  // A start after now carries no rule or entry, only the typed instant and now.
  EXPECT_EQ(refused([&] { start_lot(ctx(now), named_at("Zeta", today("16:40"))); }).facts(),
            (RefusalFacts{.at = today("16:40"), .now = now}));
  // The bound is a start that is taken, and so is the next whole minute, which the page offers to
  // a field that reads hours and minutes.
  EXPECT_NO_THROW(start_lot(ctx(now), named_at("Zeta", today("16:16:06"))));
  db().run("DELETE FROM entries WHERE end_at IS NULL");
  EXPECT_NO_THROW(start_lot(ctx(now), named_at("Zeta", today("16:17"))));
}

TEST_F(RefusalFactsTest, AStopOrSwitchBeforeTheRunNamesWhereTheRunBegan) {
  std::int64_t lot = named_lot(db(), "Relecture");
  add_row(db(), lot, today("08:00"), today("09:00"));  // ends before the run, not part of it
  add_row(db(), lot, today("10:00"), std::nullopt);
  const std::int64_t now = today("11:00");
  // 08:30 lies before the run's 10:00 start, so the stop fails as an empty entry and the bound
  // names where the run began; the 08:00–09:00 piece is left out because an hour separates it from
  // the run.
  CoreError alone = refused([&] { stop_open_entry(ctx(now), today("08:30")); });
  EXPECT_EQ(alone.kind(), ErrorKind::empty_entry);
  EXPECT_EQ(alone.facts(), (RefusalFacts{.rule = "before_run", .bound = today("10:00")}));

  // A piece of the same lot that ends where the open entry begins belongs to the run.
  db().run("UPDATE entries SET end_at = ?1 WHERE end_at = ?2", today("10:00"), today("09:00"));
  CoreError joined = refused([&] { stop_open_entry(ctx(now), today("07:30")); });
  // The bound moves back to the joined piece's 08:00 start.
  EXPECT_EQ(joined.facts(), (RefusalFacts{.rule = "before_run", .bound = today("08:00")}));
}

TEST_F(RefusalFactsTest, SpansNameTheEntryMetTheRunningOneUpToNow) {
  std::int64_t closed = add_row(db(), named_lot(db(), "Relecture"), today("09:00"), today("10:00"));
  std::int64_t open = add_row(db(), named_lot(db(), "Ouvert"), today("11:00"), std::nullopt);
  const std::int64_t now = today("11:30");
  // A span over a closed entry names it with its own bounds; one over the open entry names it with
  // now as its end and true as the last value. An empty span (start equal to end) is "reversed"
  // with no entry, and a span ending after now gives the future instant and now.
  EXPECT_EQ(refused([&] { check_entry_span(ctx(now), today("09:30"), today("10:30")); }).facts(),
            (RefusalFacts{.rule = "span", .entry = MetEntry{closed, "Relecture", today("09:00"), today("10:00"), false}}));
  EXPECT_EQ(refused([&] { check_entry_span(ctx(now), today("10:30"), today("11:10")); }).facts(),
            (RefusalFacts{.rule = "span", .entry = MetEntry{open, "Ouvert", today("11:00"), now, true}}));
  EXPECT_EQ(refused([&] { check_entry_span(ctx(now), today("10:30"), today("10:30")); }).facts(),
            (RefusalFacts{.rule = "reversed"}));
  EXPECT_EQ(refused([&] { check_entry_span(ctx(now), today("10:30"), today("11:45")); }).facts(),
            (RefusalFacts{.at = today("11:45"), .now = now}));
}

TEST_F(RefusalFactsTest, AnIdleInstantOutsideTheRunNamesTheBoundItCrossed) {
  add_row(db(), named_lot(db(), "Relecture"), today("10:00"), std::nullopt);
  const std::int64_t now = today("11:00");
  // Before the run the bound is its start, and at now the bound is now: the idle instant must fall
  // strictly between them.
  EXPECT_EQ(refused([&] { pause_run_at(ctx(now), today("09:00")); }).facts(),
            (RefusalFacts{.rule = "outside_run", .bound = today("10:00")}));
  EXPECT_EQ(refused([&] { stop_run_at(ctx(now), today("11:00")); }).facts(),
            (RefusalFacts{.rule = "outside_run", .bound = now}));
}

TEST_F(RefusalFactsTest, EntriesThatDoNotFollowEachOtherAreNamedByTheRule) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t a = add_row(db(), lot, today("09:00"), today("10:00"));
  add_row(db(), lot, today("10:30"), today("11:00"));
  std::int64_t c = add_row(db(), lot, today("11:30"), today("12:00"));
  // A middle entry with gaps on both sides separates a and c, so joining them is refused with
  // "not_adjacent" and no other facts.
  EXPECT_EQ(refused([&] { join_adjacent_entries(ctx(today("13:00")), a, c); }).facts(),
            (RefusalFacts{.rule = "not_adjacent"}));
}

}  // namespace
}  // namespace pendro
