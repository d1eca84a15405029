#include <gtest/gtest.h>

#include "daybook/book_days.h"
#include "daybook/book_entries.h"
#include "text/unicode.h"
#include "time/dates.h"

namespace pendro {
namespace {

DayKind off(OffKind kind, std::optional<std::int64_t> minutes = std::nullopt) {
  return DayKind{OffDay{kind, std::nullopt, minutes}};
}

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
  for (const auto& c : cases) EXPECT_EQ(day_goal_minutes(c.goal, c.kind), c.expected) << c.goal;
}

TEST(NoteTrim, UnicodeWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_white(" \t\u00a0revue\u2003de code\u3000\n"), "revue\u2003de code");
  EXPECT_EQ(trim_white("\u202f\u00a0 "), "");
  EXPECT_EQ(trim_white("é"), "é");
  EXPECT_EQ(clamp_instant(-5), 0);
  EXPECT_EQ(clamp_instant(5000000000), 4102444800);
}

}  // namespace
}  // namespace pendro
