/*
 * Tests per-day totals, day status and closing over lots and entries built at Paris local times.
 * `compute_day_totals` groups seconds by task ID and then by line, and its JSON form keeps keys in
 * byte order. `touch_day` and `mark_day_closed` update the `days` row according to its status, and
 * `stored` reads one of that row's columns back. Every test uses day_ (2026-06-10), with now_ at
 * 18:00 that day.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "stopwatch/days.h"
#include "store/error.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::paris_at;

class DaysTest : public testing::DbTest {
 protected:
  // A lot with a task ID (and a subtask when given), or a free one (name and subtask optional).
  std::int64_t lot(std::optional<std::string> task_id, std::optional<std::string> subtask,
                   std::optional<std::string> name = std::nullopt) {
    // An existing parent with the same task ID, or base subtask with the same name, is reused, so
    // lots "1234"/Front and "1234"/Back share one parent.
    std::optional<std::int64_t> parent, sub;
    if (task_id) {
      parent = db().query_opt_int("SELECT id FROM parents WHERE monday_id = ?1", *task_id);
      if (!parent) {
        db().run("INSERT INTO parents (project_id, monday_id) VALUES (1, ?1)", *task_id);
        parent = db().last_insert_rowid();
      }
    }
    if (subtask) sub = db().query_opt_int("SELECT id FROM subtasks WHERE name = ?1 AND parent_id IS NULL", *subtask);
    if (subtask && !sub) {
      db().run("INSERT INTO subtasks (project_id, name) VALUES (1, ?1)", *subtask);
      sub = db().last_insert_rowid();
    }
    db().run("INSERT INTO lots (project_id, parent_id, subtask_id, name) VALUES (1, ?1, ?2, ?3)", parent, sub, name);
    return db().last_insert_rowid();
  }
  // Times are Paris local strings; a missing `to` leaves the entry open.
  std::int64_t entry(std::int64_t lot_id, const std::string& from, std::optional<std::string> to, bool removed = false) {
    std::optional<std::int64_t> end;
    if (to) end = paris_at(*to);
    db().run("INSERT INTO entries (lot_id, start_at, end_at, removed) VALUES (?1, ?2, ?3, ?4)", lot_id, paris_at(from),
             end, removed);
    return db().last_insert_rowid();
  }
  // The column name is pasted into the SQL text, while the date is bound as a parameter.
  std::optional<std::string> stored(const char* column, const std::string& date) {
    return db().query_opt_text(std::string("SELECT ") + column + " FROM days WHERE date = ?1", date);
  }

  const std::string day_ = "2026-06-10";
  const std::int64_t now_ = paris_at("2026-06-10 18:00");
};

TEST_F(DaysTest, TotalsGoPerTaskAndLineInByteOrder) {
  auto front = lot("1234", "Front");
  auto back = lot("1234", "Back");
  auto bare_task = lot("Zeta", std::nullopt);
  auto nothing = lot(std::nullopt, std::nullopt);
  auto named = lot(std::nullopt, "Front", "Été");
  auto only_subtask = lot(std::nullopt, "Back");
  entry(front, "2026-06-10 08:00", "2026-06-10 09:00");
  entry(front, "2026-06-10 13:00", "2026-06-10 13:30");
  entry(back, "2026-06-10 09:00", "2026-06-10 09:10");
  entry(bare_task, "2026-06-10 09:10", "2026-06-10 09:11");
  entry(nothing, "2026-06-10 10:00", "2026-06-10 10:30");
  entry(named, "2026-06-10 11:00", "2026-06-10 11:01");
  entry(only_subtask, "2026-06-10 11:01", "2026-06-10 11:02");
  entry(front, "2026-06-10 12:00", "2026-06-10 12:30", /*removed=*/true);
  entry(front, "2026-06-09 23:00", "2026-06-10 00:00");  // the day before
  entry(front, "2026-06-11 00:00", "2026-06-11 01:00");  // starts at the next midnight
  entry(nothing, "2026-06-10 17:00", std::nullopt);      // open: counts until now

  DayTotals totals = compute_day_totals(ctx(now_), day_);
  // Front: 08:00–09:00 plus 13:00–13:30 gives 3600 + 1800 = 5400; the removed and out-of-day
  // entries add nothing. A lot with no subtask shows as "?", one without an ID falls under "sans
  // ID", and a lot's own name ("Été") is used instead of its subtask.
  DayTotals expected{{"1234", {{"Back", 600}, {"Front", 5400}}},
                     {"Zeta", {{"?", 60}}},
                     {"sans ID", {{"?", 1800 + 3600}, {"Back", 60}, {"Été", 60}}}};
  EXPECT_EQ(totals, expected);
  std::string text = day_totals_json(totals);
  // Byte order puts "1234" before "Zeta" before "sans ID", and "?" before "Back" before "Été",
  // whose UTF-8 first byte is above ASCII.
  EXPECT_EQ(text, R"({"1234":{"Back":600,"Front":5400},"Zeta":{"?":60},"sans ID":{"?":5400,"Back":60,"Été":60}})");
  // Parsed as JSON, key order no longer matters.
  EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(
      R"({"sans ID":{"Été":60,"Back":60,"?":5400},"Zeta":{"?":60},"1234":{"Front":5400,"Back":600}})"));
  EXPECT_EQ(day_totals_json({}), "{}");

  // An open entry that starts after now counts nothing.
  EXPECT_EQ(compute_day_totals(ctx(paris_at("2026-06-10 16:00")), day_)["sans ID"]["?"], 1800);
  // 31 June does not exist, so the date is refused.
  EXPECT_THROW(compute_day_totals(ctx(now_), "2026-06-31"), CoreError);
}

TEST_F(DaysTest, StatusReadsAnyUnknownTextAsOpen) {
  EXPECT_EQ(day_status(db(), day_), DayStatus::open);
  for (auto status : {DayStatus::open, DayStatus::closed, DayStatus::declared, DayStatus::to_redeclare}) {
    // Each status written as its text must read back as the same status.
    db().run("INSERT OR REPLACE INTO days (date, status) VALUES (?1, ?2)", day_, day_status_text(status));
    EXPECT_EQ(day_status(db(), day_), status);
  }
  // Matching is case-sensitive: "Closed" is unknown text and falls back to open.
  EXPECT_EQ(parse_day_status("Closed"), DayStatus::open);
}

TEST_F(DaysTest, TouchFollowsTheStatus) {
  auto a = lot("1234", "Front");
  auto first = entry(a, "2026-06-10 08:00", "2026-06-10 09:00");

  // No row: nothing is written.
  touch_day(ctx(now_), day_);
  // With no days row for the date, touching writes nothing.
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM days"), 0);

  // Closed: the stored totals follow every change, down to {}.
  mark_day_closed(ctx(now_), day_);
  // Closing stores the day's totals: 08:00–09:00 on 1234/Front is 3600 s.
  EXPECT_EQ(stored("closed_totals", day_), R"({"1234":{"Front":3600}})");
  db().run("DELETE FROM entries WHERE id = ?1", first);
  touch_day(ctx(now_), day_);
  EXPECT_EQ(stored("status", day_), "closed");
  EXPECT_EQ(stored("closed_totals", day_), "{}");

  // Declared: to be declared again, both stored totals kept.
  entry(a, "2026-06-10 10:00", "2026-06-10 10:15");
  // Marks the day as declared, with a declared time and declared totals unlike the closed ones.
  db().run("UPDATE days SET status = 'declared', declared_at = 5, declared_totals = '{\"x\":{\"y\":1}}' WHERE date = ?1",
           day_);
  touch_day(ctx(now_), day_);
  // The new 15-minute entry does not refresh closed_totals; touching a declared day only changes
  // its status.
  EXPECT_EQ(stored("status", day_), "to_redeclare");
  EXPECT_EQ(stored("closed_totals", day_), "{}");
  EXPECT_EQ(stored("declared_totals", day_), R"({"x":{"y":1}})");
  // A second touch leaves a day that is to be declared again unchanged.
  touch_day(ctx(now_), day_);
  EXPECT_EQ(stored("status", day_), "to_redeclare");
  EXPECT_EQ(stored("closed_totals", day_), "{}");
}

TEST_F(DaysTest, ClosingDropsTheDaysPlannedPausesAndKeepsTheDeclaration) {
  auto a = lot(std::nullopt, std::nullopt, "Relecture");
  entry(a, "2026-06-10 08:00", "2026-06-10 08:30");
  db().run("INSERT INTO planned_pauses (day, from_at, to_at) VALUES (?1, 1, 2), (?1, 3, 4), ('2026-06-11', 5, 6)", day_);
  db().run("INSERT INTO days (date, status, declared_at, declared_totals) VALUES (?1, 'to_redeclare', 7, '{}')", day_);

  mark_day_closed(ctx(now_), day_);
  // Only the two pauses of day_ are deleted; the one on 2026-06-11 remains.
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM planned_pauses"), 1);
  DayInfo info = day_info(ctx(now_), day_);
  EXPECT_EQ(info.status, DayStatus::closed);
  EXPECT_EQ(info.closed_at, now_);
  // Closing a day that is to be declared again keeps its declared_at of 7 and its declared totals.
  EXPECT_EQ(info.declared_at, 7);
  EXPECT_EQ(info.totals, (DayTotals{{"sans ID", {{"Relecture", 1800}}}}));
  EXPECT_EQ(stored("declared_totals", day_), "{}");

  // A date with no row reads as open, with no closing time and no totals.
  DayInfo empty = day_info(ctx(now_), "2026-06-12");
  EXPECT_EQ(empty.status, DayStatus::open);
  EXPECT_EQ(empty.closed_at, std::nullopt);
  EXPECT_TRUE(empty.totals.empty());
}

}  // namespace
}  // namespace pendro
