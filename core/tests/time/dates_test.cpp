/*
 * Tests the local-date helpers against the Europe/Paris zone from test support and against a zone
 * with one fixed offset. It covers day bounds on daylight-saving days, refusal of bad dates,
 * cutting spans at local midnights, listing midnights, formatting clock times and dates, the
 * day-number round trip, and the search for midnights under extreme offsets. paris_at turns a
 * Paris wall time into the instant the helpers take.
 */
#include <gtest/gtest.h>

#include "time/dates.h"
#include "store/error.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::paris;
using testing::paris_at;

TEST(DayBounds, DstDaysHaveTwentyThreeAndTwentyFiveHours) {
  struct Case {
    const char* date;
    std::int64_t length;
  } cases[] = {{"2026-03-29", 82800}, {"2026-10-25", 90000}, {"2026-06-15", 86400}};
  for (const auto& c : cases) {
    auto [start, end] = local_day_bounds(paris(), c.date);
    EXPECT_EQ(end - start, c.length) << c.date;
    EXPECT_EQ(local_date_text(paris(), start), c.date);
    // The second before the start belongs to the previous date, so the start is exactly local
    // midnight.
    EXPECT_EQ(local_date_text(paris(), start - 1), add_days(c.date, -1));
  }
}

TEST(DayBounds, UnreadableDateCarriesTheTextAsReceived) {
  // These cover 30 February, an unpadded month, a word, empty text and month 13; the error carries
  // each text unchanged.
  for (const char* bad : {"2026-02-30", "2026-2-3", "hier", "", "2026-13-01"}) {
    try {
      local_day_bounds(paris(), bad);
      FAIL() << bad;
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::invalid_date);
      EXPECT_EQ(e.first(), bad);
    }
  }
}

TEST(Split, SpansAreCutAtEachLocalMidnight) {
  auto pieces = split_by_local_day(paris(), paris_at("2026-06-10 23:30"), paris_at("2026-06-11 00:30"));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (DayPiece{"2026-06-10", paris_at("2026-06-10 23:30"), paris_at("2026-06-11 00:00")}));
  EXPECT_EQ(pieces[1], (DayPiece{"2026-06-11", paris_at("2026-06-11 00:00"), paris_at("2026-06-11 00:30")}));
  EXPECT_EQ(split_by_local_day(paris(), paris_at("2026-06-10 10:00"), paris_at("2026-06-10 11:00")).size(), 1u);
  EXPECT_TRUE(split_by_local_day(paris(), 100, 100).empty());
  // Across both DST nights: each piece is a whole local day.
  auto long_span = split_by_local_day(paris(), paris_at("2026-10-24 12:00"), paris_at("2026-10-27 12:00"));
  // From the 24th at noon to the 27th at noon gives half of the 24th, the whole 25th, the whole
  // 26th and half of the 27th; piece 1 is the 25-hour day.
  ASSERT_EQ(long_span.size(), 4u);
  EXPECT_EQ(long_span[1].to - long_span[1].from, 90000);
}

TEST(Midnights, FromAMidnightIsExcludedToAMidnightIncluded) {
  auto m0 = paris_at("2026-03-29 00:00");
  auto m1 = paris_at("2026-03-30 00:00");
  // The interval is open at from and closed at to, so m0 is left out and m1 is kept; reversed
  // bounds give nothing.
  EXPECT_EQ(local_midnights(paris(), m0, m1), std::vector<std::int64_t>{m1});
  EXPECT_TRUE(local_midnights(paris(), m1, m0).empty());
}

TEST(Format, ClockTimesAndDates) {
  // The hour is not padded, the minutes are, and seconds are dropped, so 23:59:59 shows as "23 h
  // 59".
  EXPECT_EQ(format_hhmm(paris(), paris_at("2026-01-05 00:05")), "0 h 05");
  EXPECT_EQ(format_hhmm(paris(), paris_at("2026-07-05 23:59:59")), "23 h 59");
  EXPECT_EQ(format_hhmm(paris(), paris_at("2026-07-05 09:05")), "9 h 05");
  // 2026-01-05 is the Monday, so the Sunday the 11th belongs to its week.
  EXPECT_EQ(week_monday("2026-01-11"), "2026-01-05");
  EXPECT_EQ(week_monday("2026-01-05"), "2026-01-05");
  EXPECT_EQ(week_monday("nope"), std::nullopt);
  EXPECT_EQ(check_date_text("2028-02-29"), "2028-02-29");
  // 2026 is not a leap year, unlike 2028.
  EXPECT_THROW(check_date_text("2026-02-29"), CoreError);
}

TEST(Format, DayNumbersAndDateTextsRoundTrip) {
  for (const char* text : {"0001-01-01", "0999-12-31", "1969-12-31", "1970-01-01", "2000-02-29", "9999-12-31"}) {
    auto day = parse_day_number(text);
    ASSERT_TRUE(day) << text;
    EXPECT_EQ(day_number_text(*day), text);
  }
  // Every day of two centuries, leap days and year ends included.
  const std::int64_t from = *parse_day_number("1900-01-01"), to = *parse_day_number("2100-12-31");
  // The range includes 1900 and 2100, which are century years with no 29 February.
  for (std::int64_t day = from; day <= to; ++day) ASSERT_EQ(parse_day_number(day_number_text(day)), day) << day;
}

// The same offset for every instant, so no daylight-saving change moves a midnight.
class ExtremeZone : public LocalZone {
 public:
  explicit ExtremeZone(std::int32_t offset) : offset_(offset) {}
  std::int32_t utc_offset(std::int64_t) const override { return offset_; }

 private:
  std::int32_t offset_;
};

TEST(Midnights, ExtremeOffsetsStayInsideTheSearchWindows) {
  for (std::int32_t offset : {14 * 3600, -12 * 3600}) {
    ExtremeZone zone(offset);
    auto [start, end] = local_day_bounds(zone, "2026-05-01");
    // At +14 h the local day starts 14 hours before UTC midnight of that date, and at -12 h it
    // starts 12 hours after.
    EXPECT_EQ(start, parse_day_number("2026-05-01").value() * 86400 - offset);
    EXPECT_EQ(end - start, 86400);
    EXPECT_EQ(next_local_midnight(zone, start + 10), end);
  }
}

}  // namespace
}  // namespace pendro
