/*
 * Checks the statistics layer: period starts, compute_stats over a hand-built StatsInput,
 * leave-day counting, the recovery balance, and load_stats reading the same kind of data from a
 * test database. Each row becomes an entry with a lot of its own, and entries refer to their lot
 * by index into the input's lot list, so tasks can only merge by the IDs and names their lots
 * carry. input_for fixes two projects, a Monday-to-Friday week, the Paris zone and a 420-minute
 * goal. Each test varies the range, today's date and the rows, and expected figures are traced in
 * Paris local time, including the March summer-time change.
 */
#include "reports/stats.h"

#include <gtest/gtest.h>

#include "test_db.h"

namespace pendro {
namespace {

using testing::paris;
using testing::paris_at;

// An entry with a lot of its own (tasks merge by what the lots name, not by lot).
struct Row {
  // Local "YYYY-MM-DD HH:MM" times, read by paris_at.
  std::string from, to;
  // The defaults give project 1 and task T-1 with subtask Front and no name, so a row only spells
  // out what differs.
  std::int64_t project = 1;
  std::optional<std::string> task_id = "T-1";
  std::optional<std::string> subtask = "Front";
  std::optional<std::string> name = std::nullopt;
};

// Each entry stores in.lots.size() before its lot is pushed, so the index points at the lot pushed
// right after it; swapping the two pushes would point every entry one lot too far. A row with a
// task ID gets the label "Tâche".
void add_rows(StatsInput& in, const std::vector<Row>& rows) {
  for (const auto& r : rows) {
    StatsLot lot{r.project, r.task_id, std::nullopt, std::nullopt, r.subtask, r.name};
    if (r.task_id) lot.parent_label = "Tâche";
    in.entries.push_back({paris_at(r.from), paris_at(r.to), in.lots.size()});
    in.lots.push_back(std::move(lot));
  }
}

// Project 1 has colour 2 and is active; project 2 has no colour and is archived. Work days are
// weekday numbers 1 to 5, Monday to Friday, and the goal is 420 minutes a day.
StatsInput input_for(StatsRange range, const std::string& today, const std::vector<Row>& rows) {
  StatsInput in;
  add_rows(in, rows);
  in.projects = {{1, "Mon projet", 2, false}, {2, "Ancien", std::nullopt, true}};
  in.work_days = {1, 2, 3, 4, 5};
  in.zone = &paris();
  in.goal_minutes = 420;
  in.today = today;
  in.range = range;
  return in;
}

TEST(StatsPeriod, FirstDaysOfEachRangeAndOfThePreviousPeriod) {
  // Rolling ranges count today: the last 7 days of 8 April start on 2 April and the last 30 on 10
  // March. With no history, all time starts today.
  EXPECT_EQ(stats_period_start(StatsRange::last_7_days, "2026-04-08"), "2026-04-02");
  EXPECT_EQ(stats_period_start(StatsRange::last_30_days, "2026-04-08"), "2026-03-10");
  EXPECT_EQ(stats_period_start(StatsRange::month, "2026-04-08"), "2026-04-01");
  EXPECT_EQ(stats_period_start(StatsRange::year, "2026-04-08"), "2026-01-01");
  EXPECT_EQ(stats_period_start(StatsRange::all, "2026-04-08"), "2026-04-08");
  // The previous period has the same length and ends the day before: 1 to 10 April is ten days, so
  // it starts on 22 March. For all time the third argument gives the period's first day. One after
  // today leaves today alone, so the previous period is 9 April.
  EXPECT_EQ(previous_period_start(StatsRange::month, "2026-04-10", std::nullopt), "2026-03-22");
  EXPECT_EQ(previous_period_start(StatsRange::all, "2026-04-10", "2026-04-01"), "2026-03-22");
  EXPECT_EQ(previous_period_start(StatsRange::all, "2026-04-10", "2026-05-01"), "2026-04-09");
  // Range names must match exactly, with no other case and no surrounding spaces.
  EXPECT_EQ(parse_stats_range("30d"), StatsRange::last_30_days);
  EXPECT_FALSE(parse_stats_range("7D").has_value());
  EXPECT_FALSE(parse_stats_range(" 7d").has_value());
}

// A summer-time change (a 23-hour day), a weekend, Easter Monday and time in the previous period.
TEST(ComputeStats, PeriodAcrossSummerTimeRestDaysAndAHoliday) {
  // The range runs from 10 March to 8 April, so the previous 30-day period is 8 February to 9
  // March. The 27 March row is project 2 with no task ID, subtask Back and name Revue.
  std::vector<Row> entries{
      {"2026-02-07 10:00", "2026-02-07 11:00"},  // before the previous period: nowhere
      {"2026-02-08 10:00", "2026-02-08 11:00"},  // first day of the previous period
      {"2026-03-09 23:00", "2026-03-10 01:00"},  // half before, half inside
      {"2026-03-27 09:00", "2026-03-27 17:00", 2, std::nullopt, "Back", "Revue"},
      {"2026-03-29 01:30", "2026-03-29 03:30"},  // one real hour across the change
      {"2026-04-06 10:00", "2026-04-06 12:00", 1, "T-2", std::nullopt},  // Easter Monday
      {"2026-04-08 09:00", "2026-04-08 10:00"},
      {"2026-04-09 09:00", "2026-04-09 10:00"},  // after today: ignored
  };
  Stats s = compute_stats(input_for(StatsRange::last_30_days, "2026-04-08", entries));

  EXPECT_EQ(s.start, "2026-03-10");
  EXPECT_EQ(s.end, "2026-04-08");
  EXPECT_EQ(s.days.size(), 30u);
  // The previous period holds the hour of 8 February and the hour before midnight on 9 March.
  EXPECT_EQ(s.previous_total, 3600 + 3600);
  // These are the hour after midnight on 10 March, the eight hours of 27 March, the one real hour
  // of 29 March, Easter Monday's two hours and the hour of 8 April.
  EXPECT_EQ(s.total, 3600 + 28800 + 3600 + 7200 + 3600);
  // days_worked counts the five dates with time, the rest day and the holiday included. work_days
  // counts scheduled days, whatever was tracked.
  EXPECT_EQ(s.days_worked, 5);
  EXPECT_EQ(s.work_days, 30 - 8 - 1);  // eight weekend days and Easter Monday
  EXPECT_EQ(s.average, s.total / 5);
  EXPECT_EQ(s.goal_days, 1);  // the eight hours of 27 March
  ASSERT_TRUE(s.best_day.has_value());
  EXPECT_EQ(s.best_day->date, "2026-03-27");

  // Index 19 is 19 days after 10 March. StatsDay::worked tells whether the day is scheduled for
  // work, so a Sunday with time stays false. Weekday 7 is Sunday.
  const StatsDay& sunday = s.days[19];
  EXPECT_EQ(sunday.date, "2026-03-29");
  EXPECT_EQ(sunday.total, 3600);
  EXPECT_FALSE(sunday.worked);
  EXPECT_EQ(sunday.weekday, 7);
  // Index 27 is 6 April, Easter Monday in 2026.
  const StatsDay& easter = s.days[27];
  ASSERT_TRUE(easter.off.off.has_value());
  EXPECT_EQ(easter.off.off->kind, OffKind::holiday);
  EXPECT_EQ(easter.off.off->name, "Lundi de Pâques");

  // Local hours: the 01:30-03:30 hour splits into 01 and 03, 02:00 never happened.
  EXPECT_EQ(s.hours[0], 3600);
  EXPECT_EQ(s.hours[1], 1800);
  EXPECT_EQ(s.hours[2], 0);
  EXPECT_EQ(s.hours[3], 1800);
  // weekdays is indexed from Monday at 0: index 6 holds the Sunday hour and index 0 Easter
  // Monday's two hours.
  EXPECT_EQ(s.weekdays[6], 3600);
  EXPECT_EQ(s.weekdays[0], 7200);

  // Start after midnight (seconds, zone-aware: 03:30 summer time is 9000 s after midnight).
  std::int64_t starts = 0 + 32400 + 5400 + 36000 + 32400;
  std::int64_t ends = 3600 + 61200 + 9000 + 43200 + 36000;
  // The averages divide by the five days with time. Pauses average 0 because no day has two
  // entries.
  EXPECT_EQ(s.avg_start, starts / 5);
  EXPECT_EQ(s.avg_end, ends / 5);
  EXPECT_EQ(s.avg_pauses, 0);

  // Weeks are ISO weeks from the Monday on or before the first day: 9, 16, 23 and 30 March and 6
  // April. The fourth only holds the weekend of 4-5 April, which has no time.
  ASSERT_EQ(s.weeks.size(), 5u);
  EXPECT_EQ(s.weeks[0].start, "2026-03-09");  // before the period's first day
  EXPECT_EQ(s.weeks[0].number, 11);
  EXPECT_EQ(s.weeks[3].start, "2026-03-30");
  EXPECT_EQ(s.weeks[3].total, 0);

  // Projects come largest total first: project 2 has 28800 s against project 1's 18000 s. Each
  // keeps the archived flag and colour set by input_for.
  ASSERT_EQ(s.projects.size(), 2u);
  EXPECT_EQ(s.projects[0].id, 2);
  EXPECT_TRUE(s.projects[0].archived);
  EXPECT_FALSE(s.projects[0].color.has_value());
  // Tasks also come by total: Revue 28800 s, T-1 10800 s over three days, T-2 7200 s. The Revue
  // row has no task ID, so its task is named after the row and carries neither the row's subtask
  // nor a task ID. T-1's three lots merge into one task with the label added by add_rows.
  ASSERT_EQ(s.tasks.size(), 3u);
  EXPECT_EQ(s.tasks[0].name, "Revue");
  EXPECT_FALSE(s.tasks[0].subtask.has_value());
  EXPECT_FALSE(s.tasks[0].parent_monday_id.has_value());
  EXPECT_EQ(s.tasks[1].parent_monday_id, "T-1");
  EXPECT_EQ(s.tasks[1].label, "Tâche");
  EXPECT_EQ(s.tasks[2].parent_monday_id, "T-2");
  EXPECT_FALSE(s.tasks[2].subtask.has_value());
}

TEST(ComputeStats, StreakBrokenOnlyByAWorkDayWithoutTime) {
  // 7 days from Thursday 2 to Wednesday 8 April 2026; Saturday and Sunday rest, Monday 6 is a holiday.
  struct Case {
    const char* what;
    std::vector<std::string> days_with_time;
    std::int64_t longest;
  };
  // There are four work days: Thursday 2, Friday 3, Tuesday 7 and Wednesday 8. Traced for the
  // third case: Thursday, Friday and Sunday give 3, then the empty Tuesday ends the streak and
  // Wednesday restarts it at 1.
  const std::vector<Case> cases{
      {"rest days and the holiday neither end nor extend it", {"02", "03", "07", "08"}, 4},
      {"time on a rest day extends it", {"02", "03", "05", "07", "08"}, 5},
      {"an empty work day ends it", {"02", "03", "05", "08"}, 3},
      {"today without time ends it, the longest stays", {"02", "03", "05", "07"}, 4},
  };
  for (const auto& c : cases) {
    std::vector<Row> entries;
    // Each listed day gets one hour at 09:00 on T-1 Front.
    for (const auto& d : c.days_with_time) entries.push_back({"2026-04-" + d + " 09:00", "2026-04-" + d + " 10:00"});
    Stats s = compute_stats(input_for(StatsRange::last_7_days, "2026-04-08", entries));
    EXPECT_EQ(s.longest_streak, c.longest) << c.what;
    // The seven days touch two ISO weeks, those of 30 March and 6 April.
    EXPECT_EQ(s.weeks.size(), 2u) << c.what;
    EXPECT_EQ(s.work_days, 4) << c.what;
  }
}

TEST(ComputeStats, PartialLeaveGoalsTiesAndTheEightLargestTasks) {
  // Today is Friday 10 April, so the period starts on 4 April; days[5] is Thursday 9 and days[6]
  // Friday 10.
  StatsInput in = input_for(StatsRange::last_7_days, "2026-04-10", {});
  // Nine tasks on Thursday 9, their sizes 1..9 minutes, plus a tie for the best day.
  for (int i = 1; i <= 9; ++i) {
    // Task T-i runs from (10+i):00 for i minutes, i having one digit, so from "11:00" to "11:01"
    // up to "19:00" to "19:09". Thursday adds up to 45 minutes.
    std::string from = "2026-04-09 " + std::to_string(10 + i) + ":00";
    std::string to = "2026-04-09 " + std::to_string(10 + i) + ":0" + std::to_string(i);
    add_rows(in, {{from, to, 1, "T-" + std::to_string(i)}});
  }
  add_rows(in, {{"2026-04-10 08:00", "2026-04-10 08:45"}});  // 45 min, as Thursday's total
  // The Thursday leave of 240 minutes leaves 180 to work; the Friday leave of 420 covers the whole
  // goal.
  in.absences = {{"2026-04-09", AbsenceKind::leave, 240}, {"2026-04-10", AbsenceKind::leave, 420}};
  Stats s = compute_stats(in);
  // Only the eight largest tasks are kept: T-1 leads with 46 minutes, then T-9 down to T-3, and
  // T-2's two minutes come ninth.
  ASSERT_EQ(s.tasks.size(), 8u);
  EXPECT_EQ(s.tasks[0].parent_monday_id, "T-1");  // Friday's 45 minutes add to Thursday's one
  EXPECT_EQ(s.tasks[1].parent_monday_id, "T-9");
  EXPECT_EQ(s.tasks[7].parent_monday_id, "T-3");  // T-2 is the one left out
  EXPECT_EQ(s.best_day->date, "2026-04-09");      // equal totals: the earlier day
  const StatsDay& thursday = s.days[5];
  // A partial leave keeps the day scheduled for work, with the leave's minutes on it.
  EXPECT_TRUE(thursday.worked);
  EXPECT_EQ(thursday.off.off->minutes, 240);
  // A leave that covers the goal takes the day off. Thursday's 45 minutes fall short of the 180
  // left, so no day reaches its goal.
  EXPECT_FALSE(s.days[6].worked);
  EXPECT_EQ(s.goal_days, 0);

  // A zero goal cannot be covered by a leave, so Friday is scheduled again, and a zero goal is
  // never counted as reached.
  in.goal_minutes = 0;
  Stats no_goal = compute_stats(in);
  EXPECT_TRUE(no_goal.days[6].worked);
  EXPECT_EQ(no_goal.goal_days, 0);
  EXPECT_EQ(no_goal.goal_minutes, 0);
}

TEST(ComputeStats, TaskLabelIsTheFirstWithTextThenAnyLaterOne) {
  StatsInput in = input_for(StatsRange::last_7_days, "2026-04-08", {});
  add_rows(in, {{"2026-04-07 09:00", "2026-04-07 10:00", 1, "T-5"}, {"2026-04-07 10:00", "2026-04-07 11:00", 1, "T-5"},
                {"2026-04-07 11:00", "2026-04-07 12:00", 1, "T-6"}});
  // The three rows are lots 0 to 2, and only lot 1 gets a colour.
  in.lots[0].parent_label = "  ";
  in.lots[1].parent_label = "Vrai";
  in.lots[1].parent_color = 5;
  in.lots[2].parent_label = "Six";
  Stats s = compute_stats(in);
  ASSERT_EQ(s.tasks.size(), 2u);
  // The blank label of the first T-5 row is passed over for "Vrai". The colour stays that of the
  // first row, which had none, and both T-5 hours add up.
  EXPECT_EQ(s.tasks[0].label, "Vrai");
  EXPECT_FALSE(s.tasks[0].color.has_value());  // the colour of the row that made the task
  EXPECT_EQ(s.tasks[0].total, 7200);
  EXPECT_EQ(s.tasks[1].label, "Six");
}

TEST(ComputeStats, EmptyHistoryForAllTime) {
  // For all time with no history the period is today alone: one day, one empty week, no project,
  // no averages and no best day.
  Stats s = compute_stats(input_for(StatsRange::all, "2026-04-08", {}));
  EXPECT_EQ(s.start, "2026-04-08");
  EXPECT_EQ(s.days.size(), 1u);
  ASSERT_EQ(s.weeks.size(), 1u);
  EXPECT_EQ(s.weeks[0].total, 0);
  EXPECT_TRUE(s.projects.empty());
  EXPECT_FALSE(s.avg_start.has_value());
  EXPECT_FALSE(s.best_day.has_value());
  EXPECT_EQ(s.average + s.avg_pauses + s.longest_streak, 0);
}

TEST(LeaveDays, CountsWholeAndPartialLeavesOfTheYearOnWorkDaysOnly) {
  std::vector<Absence> absences{
      {"2025-12-15", AbsenceKind::leave, std::nullopt},  // last year
      {"2026-03-02", AbsenceKind::leave, std::nullopt},  // Monday
      {"2026-03-03", AbsenceKind::leave, 120},           // a quarter of 480
      {"2026-03-07", AbsenceKind::leave, std::nullopt},  // Saturday: rest
      {"2026-05-01", AbsenceKind::leave, std::nullopt},  // a public holiday
      {"2026-03-04", AbsenceKind::recovery, std::nullopt},
      {"2026-11-02", AbsenceKind::leave, 600},           // later this year, capped at one day
  };
  std::vector<int> week{1, 2, 3, 4, 5};
  // Traced at a 480-minute goal: 2 March counts 1, 3 March counts 120/480 = 0.25, and 2 November's
  // 600 minutes are capped at 1, giving 2.25. December 2025, the Saturday, 1 May and the recovery
  // count nothing, while leave after today still counts within the year.
  EXPECT_DOUBLE_EQ(count_leave_days(absences, "2026-04-08", week, std::nullopt, 480), 2.25);
  // A zero goal falls back to 420 minutes a day, so 3 March counts 120/420.
  EXPECT_DOUBLE_EQ(count_leave_days(absences, "2026-04-08", week, std::nullopt, 0), 2.0 + 120.0 / 420.0);
  EXPECT_DOUBLE_EQ(count_leave_days({}, "2026-04-08", week, std::nullopt, 480), 0.0);
}

TEST(RecoveryBalance, TimeOnDaysOffMinusRecoveryTaken) {
  // A span is a raw start and end pair in Paris time.
  auto span = [](const std::string& from, const std::string& to) { return StatsSpan{paris_at(from), paris_at(to)}; };
  std::vector<StatsSpan> spans{
      span("2026-04-04 10:00", "2026-04-04 12:00"),  // Saturday: +2 h
      span("2026-04-06 10:00", "2026-04-06 11:00"),  // Easter Monday: +1 h
      span("2026-05-14 10:00", "2026-05-14 10:30"),  // Ascension marked as worked, but after today
      span("2026-01-01 10:00", "2026-01-01 10:30"),  // New Year's day marked as worked: +30 min
      span("2026-04-07 10:00", "2026-04-07 11:00"),  // a work day: nothing
      span("2026-04-08 10:00", "2026-04-08 11:00"),  // a leave day: nothing
  };
  std::vector<Absence> absences{
      {"2026-01-01", AbsenceKind::worked, std::nullopt},
      {"2026-05-14", AbsenceKind::worked, std::nullopt},
      {"2026-04-08", AbsenceKind::leave, std::nullopt},
      {"2026-04-09", AbsenceKind::recovery, 30},          // -30 min
      {"2026-04-10", AbsenceKind::recovery, std::nullopt},  // -goal
      {"2026-04-11", AbsenceKind::recovery, std::nullopt},  // Saturday: stays a rest day
      {"2026-04-20", AbsenceKind::recovery, std::nullopt},  // after today
  };
  std::vector<int> week{1, 2, 3, 4, 5};
  // Traced: +7200 for Saturday, +3600 for Easter Monday and +1800 for 1 January, then -1800 for
  // the partial recovery and -25200 (420 minutes) for the whole one, giving -14400 s. Time on a
  // leave day or a work day adds nothing, and any day after today, 12 April, is left out.
  EXPECT_EQ(compute_recovery_balance(spans, absences, "2026-04-12", week, std::nullopt, 420, paris()),
            7200 + 3600 + 1800 - 1800 - 25200);
  // A zero goal values a whole recovery day at 420 minutes, as count_leave_days does.
  EXPECT_EQ(compute_recovery_balance({}, {{"2026-04-10", AbsenceKind::recovery, std::nullopt}}, "2026-04-12", week,
                                     std::nullopt, 0, paris()),
            -25200);
}

class LoadStatsTest : public testing::DbTest {};

TEST_F(LoadStatsTest, ReadsThePeriodTheHistoryAndTheSettings) {
  // load_stats takes the goal from project 1's goal_minutes.
  db().run("UPDATE projects SET goal_minutes = 480 WHERE id = 1");
  // Lot 5 has no parent, so its task is keyed by the name Veille.
  db().run("INSERT INTO lots (id, project_id, name) VALUES (5, 1, 'Veille')");
  // The rows are a closed hour on a Saturday long ago, a removed hour, and an entry still running
  // since 09:00.
  db().run("INSERT INTO entries (lot_id, start_at, end_at, removed) VALUES (5, ?1, ?2, 0), (5, ?3, ?4, 1), (5, ?5, NULL, 0)",
           paris_at("2025-06-07 10:00"), paris_at("2025-06-07 11:00"),  // a Saturday long ago
           paris_at("2026-04-07 10:00"), paris_at("2026-04-07 11:00"),  // removed
           paris_at("2026-04-08 09:00"));
  db().run("INSERT INTO absences (date, kind, minutes) VALUES ('2026-04-01', 'leave', 240)");
  const std::int64_t now = paris_at("2026-04-08 09:30");

  // Over the last 7 days only the running entry counts, from 09:00 to 09:30.
  Stats week = load_stats(ctx(now), StatsRange::last_7_days);
  EXPECT_EQ(week.total, 1800);
  EXPECT_EQ(week.goal_minutes, 480);
  // The 240-minute leave of 1 April is half of the 480-minute goal.
  EXPECT_DOUBLE_EQ(week.leave_days, 0.5);
  // The Saturday hour of June 2025 lies outside the period but still enters the recovery balance,
  // which covers the whole history.
  EXPECT_EQ(week.recovery_balance, 3600);
  EXPECT_FALSE(week.recovery_negative);
  ASSERT_EQ(week.tasks.size(), 1u);
  EXPECT_EQ(week.tasks[0].name, "Veille");

  Stats all = load_stats(ctx(now), StatsRange::all);
  // For all time the period starts on the first date with time, so nothing comes before it and
  // previous_total is 0.
  EXPECT_EQ(all.start, "2025-06-07");
  EXPECT_EQ(all.total, 3600 + 1800);
  EXPECT_EQ(all.previous_total, 0);
}

TEST_F(LoadStatsTest, EntriesKeyedOutOfOrderCountInTimeOrder) {
  // Tasks with the same total come in the order they were first met: by start, then by id,
  // whatever order the rows were stored in.
  db().run("INSERT INTO lots (id, project_id, name) VALUES (5, 1, 'Tard'), (6, 1, 'Tôt'), (7, 1, 'Midi'), "
           "(8, 1, 'Midi bis')");
  // Entries 3 and 4 are stored in reverse order with the same times, and entry 1 on 7 April is
  // stored before entry 2 on 6 April.
  db().run("INSERT INTO entries (id, lot_id, start_at, end_at, removed) VALUES (1, 5, ?1, ?2, 0), (2, 6, ?3, ?4, 0), "
           "(4, 8, ?5, ?6, 0), (3, 7, ?5, ?6, 0)",
           paris_at("2026-04-07 15:00"), paris_at("2026-04-07 16:00"), paris_at("2026-04-06 09:00"),
           paris_at("2026-04-06 10:00"), paris_at("2026-04-07 12:00"), paris_at("2026-04-07 13:00"));
  const std::int64_t now = paris_at("2026-04-08 09:30");
  // All four tasks hold one hour each, so their order is the tie order: Tôt on 6 April, then the
  // two 12:00 entries by id, then Tard at 15:00.
  for (StatsRange range : {StatsRange::all, StatsRange::last_7_days}) {
    Stats stats = load_stats(ctx(now), range);
    ASSERT_EQ(stats.tasks.size(), 4u);
    EXPECT_EQ(stats.tasks[0].name, "Tôt");
    EXPECT_EQ(stats.tasks[1].name, "Midi");
    EXPECT_EQ(stats.tasks[2].name, "Midi bis");
    EXPECT_EQ(stats.tasks[3].name, "Tard");
    EXPECT_EQ(stats.total, 4 * 3600);
  }
}

}  // namespace
}  // namespace pendro
