// Reads of the entries around an instant only walk the day or so before it: an open entry that
// started long before (read before the midnight cut) and a closed entry as long as a 25-hour day
// must still be found, and a closed entry that ends before the range must not.
#include <gtest/gtest.h>

#include <optional>

#include "stopwatch/entries.h"
#include "store/error.h"
#include "stopwatch/projects.h"
#include "stopwatch/state.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::DbTest;
using testing::named_lot;
using testing::paris_at;

std::optional<ErrorKind> span_error(const OpContext& ctx, std::int64_t from, std::int64_t to) {
  try {
    check_entry_span(ctx, from, to);
  } catch (const CoreError& e) {
    return e.kind();
  }
  return std::nullopt;
}

std::optional<ErrorKind> start_error(const OpContext& ctx, std::int64_t start) {
  try {
    next_entry_after(ctx, start);
  } catch (const CoreError& e) {
    return e.kind();
  }
  return std::nullopt;
}

class EntryReachTest : public DbTest {};

TEST_F(EntryReachTest, OpenEntryStartedDaysAgoIsSeenBeforeTheMidnightCut) {
  const std::int64_t lot = named_lot(db(), "Relecture");
  add_row(db(), lot, paris_at("2026-06-08 09:00"), std::nullopt);
  const std::int64_t now = paris_at("2026-06-11 10:00");
  const OpContext c = ctx(now);

  EXPECT_EQ(worked_seconds_of_day(c, "2026-06-11"), 10 * 3600);
  EXPECT_EQ(worked_seconds_of_day(c, "2026-06-09"), 24 * 3600);

  std::vector<RecentLot> recent = recent_lots(c, 8);
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].lot.id, lot);
  EXPECT_EQ(recent[0].last_end, now);
  EXPECT_EQ(recent[0].today_total, 10 * 3600);
  EXPECT_TRUE(recent[0].current);

  for (const auto& project : list_projects(c)) {
    if (project.id == 1) {
      EXPECT_EQ(project.today_seconds, 10 * 3600);
    }
  }

  EXPECT_EQ(span_error(c, paris_at("2026-06-10 14:00"), paris_at("2026-06-10 15:00")), ErrorKind::overlap);
}

TEST_F(EntryReachTest, ClosedEntryOfALongDayIsFoundOnlyWhereItOverlaps) {
  // 2026-10-25 lasts 25 hours in Paris; this entry fills all of it but its last minute.
  const std::int64_t lot = named_lot(db(), "Relecture");
  add_row(db(), lot, paris_at("2026-10-25 00:00"), paris_at("2026-10-25 23:59"));
  ASSERT_EQ(paris_at("2026-10-25 23:59") - paris_at("2026-10-25 00:00"), 25 * 3600 - 60);
  const OpContext c = ctx(paris_at("2026-10-26 10:00"));

  struct SpanCase {
    const char* from;
    const char* to;
    std::optional<ErrorKind> error;
  };
  for (const SpanCase& s : {SpanCase{"2026-10-25 23:30", "2026-10-25 23:45", ErrorKind::overlap},
                            SpanCase{"2026-10-25 23:58", "2026-10-25 23:59", ErrorKind::overlap},
                            SpanCase{"2026-10-25 23:59", "2026-10-26 00:00", std::nullopt},
                            SpanCase{"2026-10-26 00:00", "2026-10-26 01:00", std::nullopt}}) {
    EXPECT_EQ(span_error(c, paris_at(s.from), paris_at(s.to)), s.error) << s.from << " - " << s.to;
  }

  struct StartCase {
    const char* at;
    std::optional<ErrorKind> error;
  };
  for (const StartCase& s : {StartCase{"2026-10-25 23:58", ErrorKind::overlap},
                             StartCase{"2026-10-25 23:59", std::nullopt},
                             StartCase{"2026-10-26 08:00", std::nullopt}}) {
    EXPECT_EQ(start_error(c, paris_at(s.at)), s.error) << s.at;
  }

  EXPECT_EQ(worked_seconds_of_day(c, "2026-10-25"), 25 * 3600 - 60);
  EXPECT_EQ(worked_seconds_of_day(c, "2026-10-26"), 0);
}

}  // namespace
}  // namespace pendro
