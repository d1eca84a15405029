/*
 * Checks three things: a day's goal once a partial absence is taken off, whitespace trimming at
 * both ends with instant clamping, and closing today while a lot runs beside a planned break. The
 * closing cases each clear the shared tables, run close_today under a clock fixed at 12:30, then
 * compare the stored entries, the closed totals and the day report's total line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "daybook/book_days.h"
#include "daybook/book_entries.h"
#include "reports/report.h"
#include "stopwatch/settled_transaction.h"
#include "store_rows.h"
#include "test_db.h"
#include "text/unicode.h"
#include "time/dates.h"

namespace pendro {
namespace {

// An absence with no name; when no minutes are given, the tests expect a goal of 0.
DayKind off(OffKind kind, std::optional<std::int64_t> minutes = std::nullopt) {
  return DayKind{OffDay{kind, std::nullopt, minutes}};
}

// A goal of 420 less 240 minutes of leave gives 180; a negative goal, or an absence of at least
// the goal, gives 0.
TEST(DayGoal, ReducedByAPartialAbsenceAndNeverNegative) {
  struct Case {
    std::int64_t goal;
    DayKind kind;
    std::int64_t expected;
  } cases[] = {
      {420, DayKind{}, 420},
      {-30, DayKind{}, 0},
      {420, off(OffKind::leave, 240), 180},
      {420, off(OffKind::recovery, 420), 0},
      {420, off(OffKind::recovery, 600), 0},
      {0, off(OffKind::leave, 240), 0},
      {-5, off(OffKind::leave, 1), 0},
      {420, off(OffKind::leave), 0},
      {420, off(OffKind::rest), 0},
      {420, DayKind{OffDay{OffKind::holiday, "Noël", std::nullopt}}, 0},
  };
  // The goal is streamed into the failure message to identify the case.
  for (const auto& c : cases) EXPECT_EQ(day_goal_minutes(c.goal, c.kind), c.expected) << c.goal;
}

TEST(NoteTrim, UnicodeWhiteSpaceAtBothEndsOnly) {
  // Only the ends are trimmed: the em space inside stays, while no-break and ideographic spaces at
  // the ends count as white space.
  EXPECT_EQ(trim_white(" \t\u00a0revue\u2003de code\u3000\n"), "revue\u2003de code");
  EXPECT_EQ(trim_white("\u202f\u00a0 "), "");
  EXPECT_EQ(trim_white("é"), "é");
  // Instants are held between 0 and 4102444800.
  EXPECT_EQ(clamp_instant(-5), 0);
  EXPECT_EQ(clamp_instant(5000000000), 4102444800);
}

class CloseTodayTest : public testing::DbTest {};

// A lot runs from 09:00 and the day is closed at 12:30, stopping it: a planned break that has
// begun by then is break, not work, whether it has ended or is still under way.
TEST_F(CloseTodayTest, PlannedPausesThatHaveBegunAreCutUpToTheClosing) {
  // An instant in Paris on 2026-06-11 at the given hh:mm.
  auto at = [](const char* hhmm) { return testing::paris_at(std::string("2026-06-11 ") + hhmm); };
  struct Span {
    const char* from;
    const char* to;
  };
  // `after` lists the entry spans expected once the day is closed; the totals are in seconds,
  // 10800 being 3 h 00 and 12600 being 3 h 30.
  struct Case {
    const char* name;
    Span pause;
    std::vector<Span> after;
    const char* totals;
    const char* summary_total;
  } cases[] = {
      {"under way at the closing", {"12:00", "13:00"}, {{"09:00", "12:00"}}, R"({"sans ID":{"Relecture":10800}})",
       "Total : 3 h 00"},
      {"ended before the closing", {"10:00", "10:30"}, {{"09:00", "10:00"}, {"10:30", "12:30"}},
       R"({"sans ID":{"Relecture":10800}})", "Total : 3 h 00"},
      {"beginning at the closing", {"12:30", "13:00"}, {{"09:00", "12:30"}}, R"({"sans ID":{"Relecture":12600}})",
       "Total : 3 h 30"},
      {"still to come", {"14:00", "15:00"}, {{"09:00", "12:30"}}, R"({"sans ID":{"Relecture":12600}})",
       "Total : 3 h 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each starts from empty tables.
    db().exec("DELETE FROM entries; DELETE FROM planned_pauses; DELETE FROM days; DELETE FROM lots");
    // Left running, with no end.
    testing::add_row(db(), testing::named_lot(db(), "Relecture"), at("09:00"), std::nullopt);
    testing::plan_pause(db(), "2026-06-11", at(c.pause.from), at(c.pause.to));

    DayInfo info = settled_transaction(db(), testing::paris(), [&] { return at("12:30"); },
                                       [](const OpContext& ctx) { return close_today(ctx, true); });

    std::vector<std::pair<std::int64_t, std::int64_t>> spans, expected;
    Stmt rows = db().prepare("SELECT start_at, end_at FROM entries ORDER BY start_at");
    while (rows.step()) spans.emplace_back(rows.int64(0), rows.int64(1));
    for (const Span& span : c.after) expected.emplace_back(at(span.from), at(span.to));
    EXPECT_EQ(spans, expected);
    // Every planned break is gone after closing, even one still to come.
    EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 0);
    EXPECT_EQ(info.status, DayStatus::closed);
    EXPECT_EQ(db().query_opt_text("SELECT closed_totals FROM days WHERE date = '2026-06-11'"), c.totals);
    // Read at 18:00, the report's total matches the stored totals.
    OpContext later{db(), testing::paris(), at("18:00")};
    EXPECT_THAT(load_day_report(later, "2026-06-11").summary, ::testing::EndsWith(c.summary_total));
  }
}

}  // namespace
}  // namespace pendro
