/*
 * Tests how entries are read and written: the source text, the flags read from a row, a day's
 * entries grouped per lot, the time left on a countdown, and insert_open_entry refusing a second
 * open entry.
 */
#include <gtest/gtest.h>

#include "stopwatch/entries.h"
#include "store/error.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::add_row;
using testing::DbTest;
using testing::named_lot;
using testing::paris_at;

// Parsing is exact and case-sensitive; unknown or empty text gives no source rather than an error.
TEST(EntrySources, ReadExactly) {
  EXPECT_EQ(parse_source("claude-desktop"), EntrySource::claude_desktop);
  EXPECT_EQ(parse_source("claude-code"), EntrySource::claude_code);
  EXPECT_EQ(parse_source("manual"), EntrySource::manual);
  EXPECT_EQ(parse_source("Manual"), std::nullopt);
  EXPECT_EQ(parse_source(""), std::nullopt);
  EXPECT_EQ(source_text(EntrySource::claude_code), "claude-code");
}

class EntriesTest : public DbTest {};

TEST_F(EntriesTest, RowsReadBackWithTheirFlagsAndSources) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t id = add_row(db(), lot, 100, 200, "note");
  db().run("UPDATE entries SET removed = 2, source = 'Manual' WHERE id = ?1", id);
  Entry entry = entry_by_id(db(), id);
  // Any non-zero `removed` value, here 2, reads as removed.
  EXPECT_TRUE(entry.removed);
  // An unknown stored source reads as none instead of failing the read.
  EXPECT_EQ(entry.source, std::nullopt);
  EXPECT_EQ(entry.note, "note");
  EXPECT_EQ(last_entry_of_lot(db(), lot)->id, id);  // removed ones too
  EXPECT_THROW(entry_by_id(db(), 99), CoreError);
}

TEST_F(EntriesTest, DayEntriesGroupPerLotInOrderOfFirstUse) {
  std::int64_t a = named_lot(db(), "A");
  std::int64_t b = named_lot(db(), "B");
  auto at = [](const char* hhmm) { return paris_at(std::string("2026-06-11 ") + hhmm); };
  add_row(db(), a, at("00:00"), at("01:00"));
  add_row(db(), b, at("09:00"), at("10:00"));
  std::int64_t removed = add_row(db(), b, at("10:00"), at("10:30"));
  db().run("UPDATE entries SET removed = 1 WHERE id = ?1", removed);
  add_row(db(), a, at("10:30"), at("11:00"));
  add_row(db(), a, paris_at("2026-06-12 00:00"), paris_at("2026-06-12 01:00"));  // next date
  add_row(db(), b, at("12:30"), std::nullopt);                                    // open, after now

  auto totals = day_entries(ctx(at("12:00")), "2026-06-11");
  // A's first entry comes earlier, so it comes first. A: 00:00–01:00 plus 10:30–11:00 is 3600 +
  // 1800 = 5400 s. B keeps 09:00–10:00 only: the removed entry is skipped and the open one,
  // starting after now, adds 0.
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals[0].lot.name, "A");
  EXPECT_EQ(totals[0].first_start, at("00:00"));
  EXPECT_EQ(totals[0].last_end, at("11:00"));
  EXPECT_EQ(totals[0].seconds, 5400);
  EXPECT_EQ(totals[1].seconds, 3600);
  // B's open entry leaves it with no last end.
  EXPECT_EQ(totals[1].last_end, std::nullopt);
  // Every entry of the date except the next-date row, the removed and open ones included: 6 − 1 =
  // 5.
  EXPECT_EQ(entries_between(ctx(at("12:00")), "2026-06-11").size(), 5u);
}

TEST_F(EntriesTest, CountdownLeftAndTheOneOpenEntry) {
  std::int64_t lot = named_lot(db(), "Relecture");
  std::int64_t closed = add_row(db(), lot, 1000, 2000);
  db().run("UPDATE entries SET until = 2600 WHERE id = ?1", closed);
  // A closed entry's countdown is measured from its end: 2600 − 2000 = 600, whatever now is.
  EXPECT_EQ(timer_remaining(db(), 99999, entry_by_id(db(), closed)), 600);  // measured from the end
  db().run("UPDATE entries SET until = 2000 WHERE id = ?1", closed);
  // When `until` equals the end, no countdown remains.
  EXPECT_EQ(timer_remaining(db(), 0, entry_by_id(db(), closed)), std::nullopt);

  std::int64_t open = insert_open_entry(db(), lot, 3000, "/w", EntrySource::manual, 4000, std::nullopt);
  // The open entry's countdown runs from now: 4000 − 3500 = 500.
  EXPECT_EQ(timer_remaining(db(), 3500, entry_by_id(db(), open)), 500);
  EXPECT_EQ(entry_by_id(db(), open).source, EntrySource::manual);
  try {
    insert_open_entry(db(), lot, 3100, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::internal);
  }
  // The refused insert left no row: one closed and one open entry remain.
  EXPECT_EQ(testing::count_rows(db()), 2);
}

}  // namespace
}  // namespace pendro
