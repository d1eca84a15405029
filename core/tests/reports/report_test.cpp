/*
 * Checks the day report layer: round_line_seconds, the French text formatters, build_day_report on
 * in-memory ReportEntry lists, and load_day_report reading entries, settings and a day's
 * declaration from a test database. The two helpers build entries in Paris local time, one with a
 * task ID and one without. Builder results are checked field by field and as exact summary and
 * one-line texts, so any change of wording in the formatters shows up here. The fixture inserts
 * parents, subtasks, lots and entries in that order because each row points at the ids of the ones
 * before it.
 */
#include "reports/report.h"

#include <gtest/gtest.h>

#include "reports/french_text.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::paris_at;

// Builds an entry tied to a task: the ID goes to parent_monday_id and the optional label to
// parent_label. Both times are read as Paris local time through paris_at, so seconds may be
// written, as in "10:14:40".
ReportEntry task(std::string id, std::optional<std::string> subtask, const std::string& from, const std::string& to,
                 std::optional<std::string> note = std::nullopt, std::optional<std::string> label = std::nullopt) {
  ReportEntry e;
  e.parent_monday_id = std::move(id);
  e.parent_label = std::move(label);
  e.subtask = std::move(subtask);
  e.note = std::move(note);
  e.start = paris_at(from);
  e.end = paris_at(to);
  return e;
}

// Builds an entry with no task ID. parent_monday_id stays empty, which sends it to the report's
// no_id list under name, or under subtask when name is absent.
ReportEntry free_item(std::optional<std::string> name, std::optional<std::string> subtask, const std::string& from,
                      const std::string& to, std::optional<std::string> note = std::nullopt) {
  ReportEntry e;
  e.name = std::move(name);
  e.subtask = std::move(subtask);
  e.note = std::move(note);
  e.start = paris_at(from);
  e.end = paris_at(to);
  return e;
}

// Without a step: the nearest whole minute, halves up, and no one-step minimum.
TEST(RoundLineSeconds, NearestStepHalvesUpNeverBelowOneStep) {
  struct Case {
    std::int64_t seconds, minutes, expected;
  };
  // Traced: at 5 min a step is 300 s, so 449 s is 1.497 steps and falls to 300, while 450 s is
  // exactly 1.5 and rises to 600. Any positive time under a step still gives one step (1 s gives
  // 300, 29 s at 1 min gives 60), and zero or negative gives 0. With 0 minutes the step is a
  // minute without that minimum, so 29 s gives 0 and 30 s gives 60. A step of -3 gives 100 s the
  // same 120 as a zero step.
  for (const Case& c : {Case{1, 5, 300}, Case{449, 5, 300}, Case{450, 5, 600}, Case{0, 5, 0}, Case{-10, 5, 0},
                        Case{1350, 15, 1800}, Case{1349, 15, 900}, Case{29, 1, 60}, Case{449, 0, 420},
                        Case{450, 0, 480}, Case{29, 0, 0}, Case{30, 0, 60}, Case{-5, 0, 0}, Case{100, -3, 120}}) {
    EXPECT_EQ(round_line_seconds(c.seconds, c.minutes), c.expected) << c.seconds << " s at " << c.minutes << " min";
  }
}

TEST(FrenchText, DurationsAndDates) {
  // Durations drop leftover seconds (3599 s is 0 h 59), clamp negatives to 0 h 00 and let hours
  // pass 24.
  EXPECT_EQ(format_duration_hm(0), "0 h 00");
  EXPECT_EQ(format_duration_hm(3599), "0 h 59");
  EXPECT_EQ(format_duration_hm(27000), "7 h 30");
  EXPECT_EQ(format_duration_hm(-60), "0 h 00");
  EXPECT_EQ(format_duration_hm(100 * 3600 + 5 * 60), "100 h 05");
  EXPECT_EQ(format_long_date("2026-01-05"), "lundi 5 janvier 2026");
  EXPECT_EQ(format_long_date("2026-08-16"), "dimanche 16 août 2026");
  // A date that cannot exist, such as 30 February, comes back unchanged instead of throwing.
  EXPECT_EQ(format_long_date("2026-02-30"), "2026-02-30");
  // The span writes a shared month and year once. A span over two months names both months, one
  // over two years names both years too, and an unreadable date leaves both parts as given, joined
  // by " au ".
  EXPECT_EQ(format_week_span("2026-01-05", "2026-01-11"), "lundi 5 au dimanche 11 janvier 2026");
  EXPECT_EQ(format_week_span("2026-01-26", "2026-02-01"), "lundi 26 janvier au dimanche 1 février 2026");
  EXPECT_EQ(format_week_span("2025-12-29", "2026-01-04"), "lundi 29 décembre 2025 au dimanche 4 janvier 2026");
  EXPECT_EQ(format_week_span("x", "2026-01-04"), "x au 2026-01-04");
  // Each day becomes an abbreviated weekday and its day number. An unreadable item stays in its
  // place verbatim.
  EXPECT_EQ(format_day_list({"2026-01-05", "2026-01-06", "bad", "2026-01-11"}), "lun. 5, mar. 6, bad, dim. 11");
}

// Two pieces of one subtask rounded once, a second subtask, time without task ID, notes trimmed
// and deduplicated, a blank note ignored, and a remainder that rounding turns into a negative gap.
TEST(BuildDayReport, RoundsEachLineAndWritesTheTexts) {
  // Traced at 5 min: the two Front pieces are 4480 s and 4510 s, 8990 s together, which is rounded
  // once to 9000 rather than piece by piece. Back's 2580 s rounds to 2700 and the meeting's 4080 s
  // to 4200.
  std::vector<ReportEntry> entries{
      task("T-42", "Front", "2026-01-05 09:00", "2026-01-05 10:14:40", "  revue de code ", "Refonte du tableau de bord"),
      task("T-42", "Front", "2026-01-05 10:30", "2026-01-05 11:45:10", "revue de code"),
      task("T-42", "Back", "2026-01-05 13:00", "2026-01-05 13:43", "   "),
      free_item("Réunion de cadrage", std::nullopt, "2026-01-05 14:00", "2026-01-05 15:08"),
  };
  DayReport r = build_day_report("2026-01-05", DayStatus::closed, entries, 5, std::nullopt);

  ASSERT_EQ(r.lines.size(), 1u);
  // The line's 11700 s is the sum of its rounded subtasks, 9000 + 2700. Its label comes from the
  // only entry that carries one.
  EXPECT_EQ(r.lines[0], (ReportLine{"T-42", "Refonte du tableau de bord", {{"Front", 9000}, {"Back", 2700}}, 11700}));
  ASSERT_EQ(r.no_id.size(), 1u);
  EXPECT_EQ(r.no_id[0].name, "Réunion de cadrage");
  EXPECT_EQ(r.no_id[0].secs, 4080);
  EXPECT_EQ(r.no_id[0].rounded, 4200);
  EXPECT_EQ(r.no_id[0].entries.size(), 1u);
  // total adds the raw pieces (4480 + 4510 + 2580 + 4080 = 15650), while lines_total adds the
  // rounded lines (9000 + 2700 + 4200 = 15900). The Total written in the summary is the latter.
  EXPECT_EQ(r.total, 15650);
  EXPECT_EQ(r.lines_total, 15900);
  // Pauses are the holes between consecutive pieces: 10:14:40 to 10:30, 11:45:10 to 13:00 and
  // 13:43 to 14:00.
  EXPECT_EQ(r.pauses, 920 + 4490 + 1020);
  EXPECT_EQ(*r.start, paris_at("2026-01-05 09:00"));
  EXPECT_EQ(*r.end, paris_at("2026-01-05 15:08"));
  // Here gap equals total minus lines_total, 15650 - 15900 = -250: rounding up wrote more than the
  // day held.
  EXPECT_EQ(r.gap, -250);
  // The first Front note is trimmed and its repeat dropped. Back's blank note leaves no dash, and
  // the Total states the rounding step.
  EXPECT_EQ(r.summary,
            "Journée du lundi 5 janvier 2026\n"
            "\n"
            "T-42 · Refonte du tableau de bord : 3 h 15\n"
            "  Front 2 h 30 — revue de code\n"
            "  Back 0 h 45\n"
            "Réunion de cadrage : 1 h 10\n"
            "\n"
            "Total : 4 h 25 (arrondi à 5 min)");
  // The one-line text names a task once, lists its subtasks after "T-42 :" and separates every
  // piece with " · ".
  EXPECT_EQ(r.text, "T-42 : Front 2 h 30 · Back 0 h 45 · Réunion de cadrage : 1 h 10");
  // No declaration is passed, so there is nothing to compare and changes stays empty. The builder
  // leaves goal_minutes at 0.
  EXPECT_TRUE(r.changes.empty());
  EXPECT_TRUE(r.off.is_work_day());
  EXPECT_EQ(r.goal_minutes, 0);
}

TEST(BuildDayReport, NamesLabelsAndNotesOfEveryKind) {
  std::vector<ReportEntry> entries{
      task("A-1", std::nullopt, "2026-01-06 08:00", "2026-01-06 08:10", "un", "   "),
      task("A-1", std::nullopt, "2026-01-06 08:20", "2026-01-06 08:25", "deux", "Libellé "),
      free_item(std::nullopt, "Back", "2026-01-06 09:00", "2026-01-06 09:30", "x"),
      free_item("", "Back", "2026-01-06 10:00", "2026-01-06 10:01"),
      free_item(std::nullopt, std::nullopt, "2026-01-06 11:00", "2026-01-06 10:00"),  // end before start
  };
  // At step 0 the two A-1 pieces, 600 s and 300 s, give exactly 900 s. The missing subtask is
  // written "?".
  DayReport r = build_day_report("2026-01-06", DayStatus::open, entries, 0, std::nullopt);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].label, "Libellé ");  // the first non-blank one, kept as stored
  EXPECT_EQ(r.lines[0].subtasks, (std::vector<std::pair<std::string, std::int64_t>>{{"?", 900}}));
  ASSERT_EQ(r.no_id.size(), 3u);
  // A nameless free entry takes its subtask as its name, an empty name is kept empty, and an entry
  // with neither is listed as "?".
  EXPECT_EQ(r.no_id[0].name, "Back");
  EXPECT_EQ(r.no_id[1].name, "");
  EXPECT_EQ(r.no_id[2].name, "?");
  EXPECT_EQ(r.no_id[2].secs, -3600);  // the loader raises such ends; the builder adds as given
  // Notes of one subtask are joined with " ; ". The label's trailing space gives two spaces before
  // the colon, the empty name gives a line starting with " :", and the -3600 s entry rounds to 0 h
  // 00. Adding 15 + 30 + 1 + 0 gives the 46 minutes of the Total, which has no rounding note at
  // step 0.
  EXPECT_EQ(r.summary,
            "Journée du mardi 6 janvier 2026\n\n"
            "A-1 · Libellé  : 0 h 15\n"
            "  ? 0 h 15 — un ; deux\n"
            "Back : 0 h 30 — x\n"
            " : 0 h 01\n"
            "? : 0 h 00\n\n"
            "Total : 0 h 46");
}

TEST(BuildDayReport, EmptyDayHasNoFiguresAndNoTexts) {
  // With no entries there is no first start and no last end, every figure is 0 and both texts are
  // empty, yet the rounding setting is still reported.
  DayReport r = build_day_report("2026-01-07", DayStatus::open, {}, 5, std::nullopt);
  EXPECT_FALSE(r.start.has_value());
  EXPECT_FALSE(r.end.has_value());
  EXPECT_EQ(r.pauses + r.total + r.lines_total + r.gap, 0);
  EXPECT_EQ(r.summary, "");
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.rounding_minutes, 5);
}

TEST(BuildDayReport, ListsDifferencesFromTheDeclarationInByteOrder) {
  std::vector<ReportEntry> entries{
      task("T-42", "Front", "2026-01-05 09:00", "2026-01-05 10:00"),
      task("T-42", "Back", "2026-01-05 10:00", "2026-01-05 10:43"),
      free_item("Réunion", std::nullopt, "2026-01-05 11:00", "2026-01-05 11:05"),
  };
  // The key "sans ID" holds the items declared without a task ID.
  DayTotals declared{{"T-42", {{"Front", 3600}, {"Back", 2000}}}, {"sans ID", {{"Old", 60}}}, {"A-1", {{"?", 100}}}};
  DayReport r = build_day_report("2026-01-05", DayStatus::to_redeclare, entries, 15, declared);
  // Changes compare raw seconds, not rounded ones: Back went from 2000 to 2580 though it would be
  // written 2700 at 15 min, and Front's matching 3600 is left out. The order follows the bytes of
  // the declared keys, so "A-1", then "T-42", then lowercase "sans ID", whose task ID is reported
  // as "", with "Old" before "Réunion". An item present on only one side shows 0 on the other.
  EXPECT_EQ(r.changes, (std::vector<DeclaredChange>{{"A-1", "?", 100, 0},
                                                    {"T-42", "Back", 2000, 2580},
                                                    {"", "Old", 60, 0},
                                                    {"", "Réunion", 0, 300}}));
  // Every entry deleted: each declared amount other than 0 goes to 0.
  DayReport emptied = build_day_report("2026-01-05", DayStatus::to_redeclare, {}, 15, DayTotals{{"A-1", {{"?", 0}, {"x", 5}}}});
  // A declared 0 that is still 0 is no change, so only "x" is listed.
  EXPECT_EQ(emptied.changes, (std::vector<DeclaredChange>{{"A-1", "x", 5, 0}}));
}

// Database fixture whose helpers write rows straight into the schema under project 1.
class LoadDayReportTest : public testing::DbTest {
 protected:
  // Inserts a parent only when task_id is given and a subtask only when subtask is. A subtask
  // without a task gets a NULL parent. The lot then points at whichever of the two exist, carries
  // name, and its row id is returned for entry().
  std::int64_t lot(const std::optional<std::string>& task_id, const std::optional<std::string>& subtask,
                   const std::optional<std::string>& name) {
    std::optional<std::int64_t> parent, sub;
    if (task_id) {
      db().run("INSERT INTO parents (project_id, monday_id, label) VALUES (1, ?1, 'Tâche')", *task_id);
      parent = db().last_insert_rowid();
    }
    if (subtask) {
      db().run("INSERT INTO subtasks (project_id, parent_id, name) VALUES (1, ?1, ?2)", parent, *subtask);
      sub = db().last_insert_rowid();
    }
    db().run("INSERT INTO lots (project_id, parent_id, subtask_id, name) VALUES (1, ?1, ?2, ?3)", parent, sub, name);
    return db().last_insert_rowid();
  }
  // An absent end is stored as NULL, which leaves the entry running.
  void entry(std::int64_t lot_id, const std::string& from, std::optional<std::string> to, bool removed = false) {
    std::optional<std::int64_t> end;
    if (to) end = paris_at(*to);
    db().run("INSERT INTO entries (lot_id, start_at, end_at, removed) VALUES (?1, ?2, ?3, ?4)", lot_id, paris_at(from),
             end, removed);
  }
};

TEST_F(LoadDayReportTest, ReadsEntriesStatusRoundingAndDeclaration) {
  std::int64_t front = lot("T-1", "Front", std::nullopt);
  std::int64_t misc = lot(std::nullopt, std::nullopt, "Divers");
  entry(front, "2026-03-10 09:00", "2026-03-10 10:00");
  entry(misc, "2026-03-10 10:30", "2026-03-10 11:00", true);  // removed: left out
  entry(front, "2026-03-10 14:00", std::nullopt);             // open: counts to now
  entry(misc, "2026-03-11 00:10", "2026-03-11 01:00");        // another date
  // The rounding step is read from settings, so this sets it to 10 minutes for the report.
  db().run("UPDATE settings SET value = '10' WHERE key = 'rounding_minutes'");
  // declared_totals holds JSON mapping a task ID to its subtasks' seconds.
  db().run("INSERT INTO days (date, status, declared_totals) VALUES ('2026-03-10', 'to_redeclare', ?1)",
           std::string(R"({"T-1":{"Front":3600}})"));

  // The report is taken at 14:20, so the entry running since 14:00 adds 1200 s to the closed hour.
  // That gives 4800 s, exactly eight 10-minute steps.
  DayReport r = load_day_report(ctx(paris_at("2026-03-10 14:20")), "2026-03-10");
  EXPECT_EQ(r.status, DayStatus::to_redeclare);
  EXPECT_EQ(r.rounding_minutes, 10);
  EXPECT_EQ(r.total, 3600 + 1200);
  EXPECT_EQ(r.lines[0].subtasks[0].second, 4800);
  // The Divers lot only has a removed entry and one on the next date, so it brings no line.
  EXPECT_TRUE(r.no_id.empty());
  // The declared 3600 s differ from the 4800 s tracked now, so the day to redeclare lists one
  // change.
  EXPECT_EQ(r.changes, (std::vector<DeclaredChange>{{"T-1", "Front", 3600, 4800}}));

  // A declared day never lists changes; an unreadable declaration on a day to redeclare neither.
  db().run("UPDATE days SET status = 'declared'");
  EXPECT_TRUE(load_day_report(ctx(paris_at("2026-03-10 14:20")), "2026-03-10").changes.empty());
  // A subtask value that is an array instead of a number makes the declaration unreadable.
  db().run("UPDATE days SET status = 'to_redeclare', declared_totals = '{\"T-1\":[1]}'");
  EXPECT_TRUE(load_day_report(ctx(paris_at("2026-03-10 14:20")), "2026-03-10").changes.empty());

  // The inner catch checks the error kind, then rethrows so that EXPECT_THROW still sees the
  // CoreError. A month written without its leading zero is rejected.
  EXPECT_THROW(
      {
        try {
          load_day_report(ctx(paris_at("2026-03-10 14:20")), "2026-3-10");
        } catch (const CoreError& e) {
          EXPECT_EQ(e.kind(), ErrorKind::invalid_date);
          throw;
        }
      },
      CoreError);
}

}  // namespace
}  // namespace pendro
