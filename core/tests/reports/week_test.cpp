/*
 * Checks the week report: build_week_report over seven DayReport values and their day kinds, the
 * consistency of the written texts at several rounding steps, and load_week_report reading a week,
 * its kinds and its rest pattern from a test database. Days are built first with build_day_report,
 * and the week adds up their rounded lines rather than rounding its own totals again. A small
 * parser turns a summary back into minutes per item and subtask, so sums can be compared between
 * the days and the week. The database cases pass the current time through the context, which fixes
 * today's date and where running entries stop.
 */
#include "reports/week.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "time/dates.h"
#include "test_db.h"

namespace pendro {
namespace {

using testing::paris_at;

// With a task ID the entry gets the fixed label "Projet X" and the text is its subtask; without
// one the text is the entry's name.
ReportEntry piece(std::optional<std::string> task_id, std::optional<std::string> subtask_or_name,
                  const std::string& from, const std::string& to) {
  ReportEntry e;
  if (task_id) {
    e.parent_monday_id = std::move(task_id);
    e.parent_label = "Projet X";
    e.subtask = std::move(subtask_or_name);
  } else {
    e.name = std::move(subtask_or_name);
  }
  e.start = paris_at(from);
  e.end = paris_at(to);
  return e;
}

// Builds a day kind that is off for kind, with no name and, when given, the number of minutes
// taken.
DayKind off(OffKind kind, std::optional<std::int64_t> minutes = std::nullopt) {
  return DayKind{OffDay{kind, std::nullopt, minutes}};
}

// Monday declared, Tuesday to redeclare with a partial leave, Wednesday open, Thursday a declared
// holiday without time, Friday a long leave, a weekend of rest.
TEST(BuildWeekReport, MergesDaysGoalsAndDeclarations) {
  // Every day is built at a 5-minute step and without a declaration.
  auto day = [](const std::string& date, DayStatus status, std::vector<ReportEntry> entries) {
    return build_day_report(date, status, entries, 5, std::nullopt);
  };
  std::vector<DayReport> days{
      day("2026-01-05", DayStatus::declared, {piece("T-1", "Front", "2026-01-05 09:00", "2026-01-05 10:00")}),
      day("2026-01-06", DayStatus::to_redeclare,
          {piece("T-1", "Front", "2026-01-06 09:00", "2026-01-06 09:30"),
           piece("T-1", "Back", "2026-01-06 09:30", "2026-01-06 09:44"),
           piece(std::nullopt, "Réunion", "2026-01-06 10:00", "2026-01-06 10:20")}),
      day("2026-01-07", DayStatus::open, {piece(std::nullopt, "Réunion", "2026-01-07 10:00", "2026-01-07 10:10")}),
      day("2026-01-08", DayStatus::declared, {}),
      day("2026-01-09", DayStatus::open, {}),
      day("2026-01-10", DayStatus::open, {}),
      day("2026-01-11", DayStatus::open, {}),
  };
  // Kinds run from Monday to Sunday in the same order as the days.
  std::vector<DayKind> kinds{DayKind{},
                             off(OffKind::leave, 180),
                             DayKind{},
                             DayKind{OffDay{OffKind::holiday, "Jour de l'an", std::nullopt}},
                             off(OffKind::leave, 420),
                             off(OffKind::rest),
                             off(OffKind::rest)};
  WeekReport w = build_week_report(days, "2026-01-07", kinds, 420, 5);

  EXPECT_EQ(w.start, "2026-01-05");
  EXPECT_EQ(w.end, "2026-01-11");
  EXPECT_EQ(w.today, "2026-01-07");
  // Monday and Wednesday carry the full 25200 s and Tuesday 420 - 180 = 240 minutes. The holiday,
  // the 420-minute leave and the weekend carry none.
  EXPECT_EQ(w.goal_total, 25200 + 14400 + 25200);
  std::vector<bool> worked;
  for (const auto& d : w.days) worked.push_back(d.worked);
  // worked marks days scheduled for work: the partial leave stays one, while the holiday, the full
  // leave and the rest days are not, whatever time they hold.
  EXPECT_EQ(worked, (std::vector<bool>{true, true, true, false, false, false, false}));
  EXPECT_EQ(w.days[1].goal, 14400);
  // Per-day parents use rounded seconds: Front's 1800 and Back's 840 become 1800 + 900 = 2700. The
  // meeting's 1200 s go under an empty task ID.
  EXPECT_EQ(w.days[1].parents, (std::vector<ParentSeconds>{{"T-1", 2700}, {std::nullopt, 1200}}));
  EXPECT_TRUE(w.days[3].parents.empty());
  EXPECT_FALSE(w.days[3].has_entries);
  EXPECT_EQ(w.days[6].weekday, 7);
  // total adds the raw seconds of all five pieces, 8040 s.
  EXPECT_EQ(w.total, 3600 + 1800 + 840 + 1200 + 600);
  ASSERT_EQ(w.lines.size(), 1u);
  // Week lines add the days' rounded amounts: Front is 3600 + 1800 and Back is Tuesday's 900, not
  // 840 rounded afresh. The colour is empty because no entry gave one.
  EXPECT_EQ(w.lines[0], (WeekLine{"T-1", "Projet X", std::nullopt, {{"Front", 5400}, {"Back", 900}}, 6300}));
  EXPECT_EQ(w.no_id, (std::vector<std::pair<std::string, std::int64_t>>{{"Réunion", 1800}}));
  EXPECT_EQ(w.no_id_total, 1800);
  // lines_total is 6300 + 1800 = 8100 s, the 2 h 15 of the summary.
  EXPECT_EQ(w.lines_total, 8100);
  // Declared days are listed whatever they hold. A day to redeclare and an open day with entries
  // are to declare, while open days without entries appear in neither list.
  EXPECT_EQ(w.declared, (std::vector<std::string>{"2026-01-05", "2026-01-08"}));
  EXPECT_EQ(w.to_declare, (std::vector<std::string>{"2026-01-06", "2026-01-07"}));
  EXPECT_EQ(w.summary,
            "Semaine du lundi 5 au dimanche 11 janvier 2026\n"
            "\n"
            "T-1 · Projet X : 1 h 45\n"
            "  Front 1 h 30\n"
            "  Back 0 h 15\n"
            "Réunion : 0 h 30\n"
            "\n"
            "Total : 2 h 15 (arrondi à 5 min)\n"
            "Saisis : lun. 5, jeu. 8 · À saisir : mar. 6, mer. 7");
}

TEST(BuildWeekReport, EmptyWeekAndZeroGoal) {
  std::vector<DayReport> days;
  for (int i = 0; i < 7; ++i) {
    // Each day is open and empty at step 0, from Monday 29 December 2025.
    days.push_back(build_day_report(add_days("2025-12-29", i), DayStatus::open, {}, 0, std::nullopt));
  }
  days[0].status = DayStatus::declared;
  // Only two kinds are given for seven days, and both the goal and the step are 0.
  WeekReport w = build_week_report(days, "2025-12-30", {DayKind{}, off(OffKind::recovery, 60)}, 0, 0);
  // With no time the summary stays empty even though one day is declared.
  EXPECT_EQ(w.summary, "");
  EXPECT_TRUE(w.to_declare.empty());
  EXPECT_EQ(w.declared.size(), 1u);
  EXPECT_EQ(w.goal_total, 0);
  EXPECT_TRUE(w.days[0].worked);
  EXPECT_TRUE(w.days[1].worked);  // a partial recovery with no goal still counts as a day to work
  EXPECT_EQ(w.days[1].goal, 0);
}

TEST(BuildWeekReport, SummaryWithOnlyDaysToDeclareAndNoRounding) {
  std::vector<DayReport> days{
      build_day_report("2025-12-29", DayStatus::open, {piece("B-2", "?", "2025-12-29 09:00", "2025-12-29 09:07")}, 0,
                       std::nullopt)};
  for (const char* date : {"2025-12-30", "2025-12-31", "2026-01-01", "2026-01-02", "2026-01-03", "2026-01-04"}) {
    days.push_back(build_day_report(date, DayStatus::open, {}, 0, std::nullopt));
  }
  // No kinds are given, and the step is 0.
  WeekReport w = build_week_report(days, "2026-01-02", {}, 420, 0);
  // At step 0 the Total has no rounding note, and with nothing declared only the to-declare part
  // follows it.
  EXPECT_EQ(w.summary,
            "Semaine du lundi 29 décembre 2025 au dimanche 4 janvier 2026\n\n"
            "B-2 · Projet X : 0 h 07\n  ? 0 h 07\n\nTotal : 0 h 07\nÀ saisir : lun. 29");
}

// Minutes of every "H h MM" amount a summary writes, line by line: the item lines (task IDs and
// names without ID), each with its subtask lines, and the Total. Read from the text a user pastes.
struct WrittenSummary {
  // One item line with its amount and the subtask lines under it.
  struct Item {
    std::string name;
    std::int64_t minutes = 0;
    std::vector<std::pair<std::string, std::int64_t>> subtasks;
  };
  std::vector<Item> items;
  // Stays -1 until a Total line is read.
  std::int64_t total = -1;
};

// Every pattern keeps hours in group 2 and minutes in group 3. The empty first group of the Total
// and amount patterns only lines them up with the name groups of the others.
std::int64_t minutes_of(const std::smatch& m) { return std::stoll(m[2]) * 60 + std::stoll(m[3]); }

WrittenSummary read_summary(const std::string& summary) {
  // Item lines end with " : H h MM", subtask lines start with two spaces, and the Total may carry
  // the rounding note.
  static const std::regex item(R"(^(.*) : (\d+) h (\d\d)$)");
  static const std::regex subtask(R"(^  (.*) (\d+) h (\d\d)$)");
  static const std::regex total(R"(^Total : ()(\d+) h (\d\d)( \(arrondi à \d+ min\))?$)");
  WrittenSummary out;
  std::istringstream rows(summary);
  std::string row;
  std::smatch m;
  while (std::getline(rows, row)) {
    // The Total is tried first because, without its rounding note, it would also match the item
    // pattern. A subtask line is added to the last item read, so an item must come before it.
    // Lines that match nothing, such as the heading and the Saisis line, are skipped.
    if (std::regex_match(row, m, total)) {
      out.total = minutes_of(m);
    } else if (std::regex_match(row, m, subtask)) {
      out.items.back().subtasks.emplace_back(m[1], minutes_of(m));
    } else if (std::regex_match(row, m, item)) {
      out.items.push_back({m[1], minutes_of(m), {}});
    }
  }
  return out;
}

// The minutes of the one-line text's pieces, added up.
std::int64_t one_line_minutes(const std::string& text) {
  // Matches every "H h MM" in the text, whatever comes before it.
  static const std::regex amount(R"(()(\d+) h (\d\d))");
  std::int64_t sum = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), amount), end; it != end; ++it) sum += minutes_of(*it);
  return sum;
}

// Seconds that cut badly: cut to the minute, the lines of each day fell short of their Total and
// the week's lines differed from its days' lines added up. At every rounding, what is written adds
// up: subtasks to their line, lines and one-line pieces to the day's Total, days to the week.
TEST(BuildWeekReport, WrittenLinesAddUpToTheirTotalsAtEveryRounding) {
  // Seconds are chosen so that cutting to the minute loses time: 10:14:40 gives 4480 s, 20:29
  // gives 1229 s, and 20 s stays under a minute. The three lists are Monday 7 to Wednesday 9
  // September 2026.
  const std::vector<std::vector<ReportEntry>> entries{
      {piece("T-1", "Front", "2026-09-07 09:00:00", "2026-09-07 10:14:40"),
       piece("T-1", "Back", "2026-09-07 10:20:00", "2026-09-07 10:40:29"),
       piece("T-2", "Revue", "2026-09-07 11:00:00", "2026-09-07 11:00:20"),
       piece(std::nullopt, "Réunion", "2026-09-07 13:00:00", "2026-09-07 13:44:50")},
      {piece("T-1", "Front", "2026-09-08 08:00:10", "2026-09-08 09:31:49"),
       piece("T-1", "Back", "2026-09-08 09:40:00", "2026-09-08 09:47:35"),
       piece(std::nullopt, "Réunion", "2026-09-08 10:00:00", "2026-09-08 10:29:31")},
      {piece("T-2", "Revue", "2026-09-09 14:00:00", "2026-09-09 15:00:44"),
       piece("T-1", "Front", "2026-09-09 15:10:00", "2026-09-09 15:12:58")},
  };
  // Step 0 takes the nearest minute; the others are 1, 5 and 15 minutes. The week is built at the
  // same step as its days.
  for (std::int64_t rounding : {0, 1, 5, 15}) {
    SCOPED_TRACE("rounding " + std::to_string(rounding));
    std::vector<DayReport> days;
    for (int i = 0; i < 7; ++i) {
      const std::string date = add_days("2026-09-07", i);
      days.push_back(build_day_report(date, DayStatus::open, i < 3 ? entries[i] : std::vector<ReportEntry>{},
                                      rounding, std::nullopt));
    }
    WeekReport week = build_week_report(days, "2026-09-09", {}, 420, rounding);

    std::int64_t days_total = 0;
    std::map<std::string, std::int64_t> days_lines;  // "item / subtask" -> minutes over the days
    for (int i = 0; i < 3; ++i) {
      const DayReport& day = days[i];
      SCOPED_TRACE(day.summary);
      WrittenSummary written = read_summary(day.summary);
      std::int64_t items = 0;
      for (const auto& item : written.items) {
        items += item.minutes;
        std::int64_t subtasks = 0;
        for (const auto& [name, minutes] : item.subtasks) {
          subtasks += minutes;
          days_lines[item.name + " / " + name] += minutes;
        }
        // A name without ID has no subtask lines, so its own amount is keyed by its name alone;
        // otherwise its subtasks must add up to it.
        if (item.subtasks.empty()) days_lines[item.name] += item.minutes;
        else EXPECT_EQ(subtasks, item.minutes) << item.name;
      }
      EXPECT_EQ(items, written.total);
      // The written Total must be lines_total in minutes, so lines_total has to be a whole number
      // of minutes at every step.
      EXPECT_EQ(written.total * 60, day.lines_total);
      EXPECT_EQ(one_line_minutes(day.text), written.total) << day.text;
      days_total += written.total;
    }

    SCOPED_TRACE(week.summary);
    WrittenSummary written = read_summary(week.summary);
    std::map<std::string, std::int64_t> week_lines;
    for (const auto& item : written.items) {
      for (const auto& [name, minutes] : item.subtasks) week_lines[item.name + " / " + name] += minutes;
      if (item.subtasks.empty()) week_lines[item.name] += item.minutes;
    }
    // Each "item / subtask" must carry in the week exactly the sum of what the days wrote for it,
    // and the week's Total must be the sum of the days' Totals.
    EXPECT_EQ(week_lines, days_lines);
    EXPECT_EQ(written.total, days_total);
  }
}

// With no rounding step, each amount goes to the nearest minute; under 30 s it is written 0 h 00.
TEST(BuildWeekReport, WithoutRoundingEachLineIsTakenToTheNearestMinute) {
  DayReport day = build_day_report("2026-09-07", DayStatus::open,
                                   {piece("T-1", "Front", "2026-09-07 09:00:00", "2026-09-07 10:14:40"),
                                    piece("T-1", "Back", "2026-09-07 10:20:00", "2026-09-07 10:40:29"),
                                    piece("T-2", "Revue", "2026-09-07 11:00:00", "2026-09-07 11:00:20"),
                                    piece(std::nullopt, "Réunion", "2026-09-07 13:00:00", "2026-09-07 13:44:50")},
                                   0, std::nullopt);
  // The raw total keeps every second: 4480 + 1229 + 20 + 2690.
  EXPECT_EQ(day.total, 4480 + 1229 + 20 + 2690);
  // Traced: 4480 s is 74.67 minutes, giving 75; 1229 s is 20.48, giving 20; 20 s gives 0; 2690 s
  // is 44.83, giving 45. That makes 140 minutes.
  EXPECT_EQ(day.lines_total, (75 + 20 + 0 + 45) * 60);
  // T-2 is still written, at 0 h 00, rather than dropped.
  EXPECT_EQ(day.summary,
            "Journée du lundi 7 septembre 2026\n\n"
            "T-1 · Projet X : 1 h 35\n  Front 1 h 15\n  Back 0 h 20\n"
            "T-2 · Projet X : 0 h 00\n  Revue 0 h 00\n"
            "Réunion : 0 h 45\n\n"
            "Total : 2 h 20");
  EXPECT_EQ(day.text, "T-1 : Front 1 h 15 · Back 0 h 20 · T-2 : Revue 0 h 00 · Réunion : 0 h 45");
}

class LoadWeekReportTest : public testing::DbTest {};

TEST_F(LoadWeekReportTest, ReadsKindsColoursAndLotsOfTheWeek) {
  // Parent 7 carries the colour 4 that the week line must report.
  db().run("INSERT INTO parents (id, project_id, monday_id, label, color) VALUES (7, 1, 'C-3', 'Coloré', 4)");
  db().run("INSERT INTO subtasks (id, project_id, parent_id, name) VALUES (70, 1, 7, 'Front')");
  db().run("INSERT INTO lots (id, project_id, parent_id, subtask_id) VALUES (700, 1, 7, 70)");
  // A closed hour on Wednesday 31 December and an entry still running since 09:00 on Friday 2
  // January.
  db().run("INSERT INTO entries (lot_id, start_at, end_at) VALUES (700, ?1, ?2), (700, ?3, NULL)",
           paris_at("2025-12-31 09:00"), paris_at("2025-12-31 10:00"), paris_at("2026-01-02 09:00"));
  db().run("INSERT INTO absences (date, kind, minutes) VALUES ('2025-12-30', 'leave', 120)");

  // Now is 09:30 on Friday 2 January, so the running entry counts 1800 s.
  const std::int64_t now = paris_at("2026-01-02 09:30");
  // A Sunday gives the week that ends on it; no date gives the current week.
  WeekReport w = load_week_report(ctx(now), std::string("2026-01-04"));
  EXPECT_EQ(w.start, "2025-12-29");
  EXPECT_EQ(w.today, "2026-01-02");
  EXPECT_EQ(load_week_report(ctx(now), std::nullopt).start, "2025-12-29");
  EXPECT_EQ(w.goal_minutes, 420);
  ASSERT_TRUE(w.days[1].off.off.has_value());
  EXPECT_EQ(w.days[1].off.off->kind, OffKind::leave);
  // The 120-minute leave of 30 December lowers that day's goal to 420 - 120 = 300 minutes.
  EXPECT_EQ(w.days[1].goal, 300 * 60);
  ASSERT_TRUE(w.days[3].off.off.has_value());
  // 1 January is reported as a holiday though no absence row marks it.
  EXPECT_EQ(w.days[3].off.off->kind, OffKind::holiday);
  ASSERT_EQ(w.lines.size(), 1u);
  EXPECT_EQ(w.lines[0].color, 4);
  // The week line adds both entries, 3600 s closed and 1800 s running.
  EXPECT_EQ(w.lines[0].subtasks[0].second, 3600 + 1800);
  ASSERT_EQ(w.days[4].entries.size(), 1u);
  // A running entry has no last end, and its seconds stop at now.
  EXPECT_FALSE(w.days[4].entries[0].last_end.has_value());
  EXPECT_EQ(w.days[4].entries[0].seconds, 1800);
  EXPECT_EQ(w.days[2].entries[0].lot.parent_monday_id, "C-3");
  // The try/catch form checks the error's text as well as its kind. A month of 13 is rejected, and
  // first() returns the date as given.
  try {
    load_week_report(ctx(now), std::string("2026-13-01"));
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::invalid_date);
    EXPECT_EQ(e.first(), "2026-13-01");
  }
}

// Saturday rests every other week from the week of 5 January 2026. 2026 has 53 ISO weeks, so
// from January 2027 the rest weeks are odd ISO weeks. The General tab's hint is checked on the
// same weeks (rest-hint.test.ts).
TEST_F(LoadWeekReportTest, RestWeeksAlternateAcrossTheEndOf2026) {
  // Saturday joins the work days, and rest_pattern turns it into a rest day every other week.
  db().run("INSERT OR REPLACE INTO settings (key, value) VALUES ('work_days', '1,2,3,4,5,6'), "
           "('rest_pattern', 'biweekly:6')");
  struct Case {
    const char* monday;
    bool saturday_rests;
  } cases[] = {
      {"2026-12-14", false}, {"2026-12-21", true}, {"2026-12-28", false}, {"2027-01-04", true}, {"2027-01-11", false},
  };
  for (const Case& c : cases) {
    // The current time lies after all these weeks.
    WeekReport w = load_week_report(ctx(paris_at("2027-02-01 12:00")), std::string(c.monday));
    // days[5] is the Saturday of the week.
    const auto& saturday = w.days[5].off.off;
    EXPECT_EQ(saturday && saturday->kind == OffKind::rest, c.saturday_rests) << c.monday;
  }
}

}  // namespace
}  // namespace pendro
