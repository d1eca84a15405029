/*
 * Tests the French public-holiday calendar, the classification of a date as work, rest, holiday,
 * leave or recovery, and the stored absences behind it. easter_sunday, public_holidays and
 * holiday_name are checked against known dates. day_kind is checked for the precedence among
 * weekly rest, biweekly rest, worked holidays, holidays and absences. upsert_absence,
 * absences_between and day_kind_of_date run against the DbTest fixture's database, so they also
 * cover reading the work-day and rest-pattern settings.
 */
#include <gtest/gtest.h>

#include "time/absences.h"
#include "store/error.h"
#include "time/holidays.h"
#include "test_db.h"

namespace pendro {
namespace {

// Weekdays are numbered so that 6 is Saturday, as the cases below show, which makes this Monday to
// Friday.
const std::vector<int> kWeek{1, 2, 3, 4, 5};

// An empty DayKind means a work day; otherwise OffDay carries the kind, a holiday name and an
// optional duration in minutes.
DayKind work() { return DayKind{}; }
DayKind rest() { return DayKind{OffDay{OffKind::rest, std::nullopt, std::nullopt}}; }
DayKind holiday(const char* name) { return DayKind{OffDay{OffKind::holiday, std::string(name), std::nullopt}}; }
DayKind leave(std::optional<std::int64_t> minutes) { return DayKind{OffDay{OffKind::leave, std::nullopt, minutes}}; }
DayKind recovery(std::optional<std::int64_t> minutes) {
  return DayKind{OffDay{OffKind::recovery, std::nullopt, minutes}};
}

TEST(PublicHolidays, EasterBasedDatesAndTheFullYear) {
  EXPECT_EQ(easter_sunday(2024), "2024-03-31");
  EXPECT_EQ(easter_sunday(2025), "2025-04-20");
  EXPECT_EQ(easter_sunday(2026), "2026-04-05");
  EXPECT_EQ(easter_sunday(2038), "2038-04-25");  // the latest possible

  // With Easter on 2026-04-05, the movable days fall at offsets 1 (04-06), 39 (05-14) and 50
  // (05-25), and the list comes back ordered by date.
  std::vector<PublicHoliday> expected{
      {"2026-01-01", "Jour de l'An"},   {"2026-04-06", "Lundi de Pâques"}, {"2026-05-01", "Fête du Travail"},
      {"2026-05-08", "Victoire 1945"},  {"2026-05-14", "Ascension"},       {"2026-05-25", "Lundi de Pentecôte"},
      {"2026-07-14", "Fête nationale"}, {"2026-08-15", "Assomption"},      {"2026-11-01", "Toussaint"},
      {"2026-11-11", "Armistice 1918"}, {"2026-12-25", "Noël"},
  };
  EXPECT_EQ(public_holidays(2026), expected);

  struct Case {
    const char* date;
    std::optional<std::string> name;
  } cases[] = {
      {"2024-04-01", "Lundi de Pâques"}, {"2024-05-09", "Ascension"},          {"2024-05-20", "Lundi de Pentecôte"},
      {"2025-04-21", "Lundi de Pâques"}, {"2025-05-29", "Ascension"},          {"2025-06-09", "Lundi de Pentecôte"},
      {"2026-04-05", std::nullopt},      {"2026-05-25", "Lundi de Pentecôte"}, {"2026-06-10", std::nullopt},
      {"not a date", std::nullopt},
  };
  // holiday_name gives no name for Easter Sunday itself, for an ordinary day, or for an
  // unparseable string; it does not throw.
  for (const auto& c : cases) EXPECT_EQ(holiday_name(c.date), c.name) << c.date;
}

// Easter 2008 is March 23, so Ascension at plus 39 days lands on May 1; both entries are kept, May
// Day first, and holiday_name returns that first name.
TEST(PublicHolidays, AscensionOnMayDayComesAfterIt) {
  auto days = public_holidays(2008);
  ASSERT_EQ(days.size(), 11u);
  EXPECT_EQ(days[1], (PublicHoliday{"2008-03-24", "Lundi de Pâques"}));
  EXPECT_EQ(days[2], (PublicHoliday{"2008-05-01", "Fête du Travail"}));
  EXPECT_EQ(days[3], (PublicHoliday{"2008-05-01", "Ascension"}));
  EXPECT_EQ(holiday_name("2008-05-01"), "Fête du Travail");
}

TEST(DayKinds, RestWinsThenWorkedThenHolidayThenLeave) {
  // Each list leads with an unrelated leave on 2026-01-01, so a lookup that took the first absence
  // instead of matching the date would fail.
  auto absence = [](const char* date, AbsenceKind kind, std::optional<std::int64_t> minutes = std::nullopt) {
    return std::vector<Absence>{{"2026-01-01", AbsenceKind::leave, std::nullopt}, {date, kind, minutes}};
  };
  struct Case {
    const char* date;
    std::vector<Absence> absences;
    DayKind kind;
  } cases[] = {
      {"2026-06-10", {}, work()},
      {"2026-06-13", {}, rest()},                                              // Saturday
      {"2027-07-14", absence("2027-07-14", AbsenceKind::leave), holiday("Fête nationale")},  // a Wednesday
      {"2026-07-18", absence("2026-07-18", AbsenceKind::leave), rest()},       // Saturday with leave
      {"2026-12-25", absence("2026-12-25", AbsenceKind::worked), work()},
      {"2026-12-25", absence("2026-12-25", AbsenceKind::leave), holiday("Noël")},
      {"2026-12-25", {}, holiday("Noël")},
      {"2026-06-10", absence("2026-06-10", AbsenceKind::leave, 240), leave(240)},
      {"2026-06-10", absence("2026-06-10", AbsenceKind::recovery), recovery(std::nullopt)},
      {"2026-06-10", absence("2026-06-11", AbsenceKind::leave), work()},     // another date's absence
      {"2026-06-10", absence("2026-06-10", AbsenceKind::worked), work()},
  };
  for (const auto& c : cases) EXPECT_EQ(day_kind(c.date, kWeek, std::nullopt, c.absences), c.kind) << c.date;
  // A Saturday listed among the work days is worked, and with no work days every date rests.
  EXPECT_EQ(day_kind("2026-06-13", {6}, std::nullopt, {}), work());
  EXPECT_EQ(day_kind("2026-06-10", {}, std::nullopt, {}), rest());
  // A well-formed but impossible date is an error rather than a rest or work day.
  EXPECT_THROW(day_kind("2026-02-30", kWeek, std::nullopt, {}), CoreError);
}

// Week 0 starts on Monday 2026-01-05; a pattern with the flag false rests on even weeks and true
// on odd ones, and week -1 counts as odd.
TEST(DayKinds, BiweeklyRestCountsWeeksFromTheFifthOfJanuary2026) {
  RestPattern even{{5}, false};
  RestPattern odd{{5}, true};
  struct Case {
    const char* date;
    DayKind under_even;
    DayKind under_odd;
  } cases[] = {
      {"2026-01-09", rest(), work()},  // week 0
      {"2026-01-16", work(), rest()},  // week 1
      {"2026-01-23", rest(), work()},  // week 2
      {"2026-01-02", work(), rest()},  // week -1
      {"2025-12-26", rest(), work()},  // week -2
      {"2026-01-08", work(), work()},  // a Thursday: not in the pattern
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_kind(c.date, kWeek, even, {}), c.under_even) << c.date;
    EXPECT_EQ(day_kind(c.date, kWeek, odd, {}), c.under_odd) << c.date;
  }
  // A pattern weekday outside the work days rests every week.
  RestPattern saturday{{6}, false};
  EXPECT_EQ(day_kind("2026-01-17", kWeek, saturday, {}), rest());
  EXPECT_EQ(day_kind("2026-01-10", kWeek, saturday, {}), rest());
  // The other week of the pattern still meets holidays and absences.
  std::vector<Absence> worked{{"2026-05-01", AbsenceKind::leave, 60}};
  // 2026-05-01 is a Friday in week 16, an even week, so the odd pattern does not rest and the
  // holiday wins over the leave.
  EXPECT_EQ(day_kind("2026-05-01", kWeek, RestPattern{{5}, true}, worked), holiday("Fête du Travail"));
}

using AbsencesTest = testing::DbTest;

TEST_F(AbsencesTest, UpsertChecksMinutesAndReplaces) {
  // Returns an empty string when the call succeeds, otherwise the error's message.
  auto refusal = [&](AbsenceKind kind, std::optional<std::int64_t> minutes) -> std::string {
    try {
      upsert_absence(db(), "2026-06-10", kind, minutes);
      return "";
    } catch (const CoreError& e) {
      return e.message();
    }
  };
  EXPECT_EQ(refusal(AbsenceKind::leave, 0), "Absence invalide : la durée vaut de 1 à 1440 minutes ; reçu 0.");
  EXPECT_EQ(refusal(AbsenceKind::recovery, 1441), "Absence invalide : la durée vaut de 1 à 1440 minutes ; reçu 1441.");
  EXPECT_EQ(refusal(AbsenceKind::worked, 60), "Absence invalide : un férié travaillé n'a pas de durée.");
  // None of the refused calls left a row behind.
  EXPECT_EQ(db().query_int("SELECT COUNT(*) FROM absences"), 0);

  EXPECT_EQ(upsert_absence(db(), "2026-06-10", AbsenceKind::leave, 1440),
            (Absence{"2026-06-10", AbsenceKind::leave, 1440}));
  // The same date again replaces the earlier leave instead of adding a second row.
  upsert_absence(db(), "2026-06-10", AbsenceKind::worked, std::nullopt);
  upsert_absence(db(), "2026-06-12", AbsenceKind::recovery, 90);
  upsert_absence(db(), "2026-06-20", AbsenceKind::leave, std::nullopt);
  std::vector<Absence> expected{{"2026-06-10", AbsenceKind::worked, std::nullopt},
                                {"2026-06-12", AbsenceKind::recovery, 90}};
  // Both bounds are included and results come back in date order; 2026-06-20 lies outside.
  EXPECT_EQ(absences_between(db(), "2026-06-10", "2026-06-12"), expected);
  EXPECT_TRUE(absences_between(db(), "2026-06-13", "2026-06-19").empty());
}

TEST_F(AbsencesTest, DayKindOfDateReadsTheSettingsAndTheAbsence) {
  // With no settings stored, Saturday rests as it does under the Monday-to-Friday default.
  EXPECT_EQ(day_kind_of_date(db(), "2026-06-13"), rest());
  db().run("INSERT INTO settings (key, value) VALUES ('work_days', '1,2,3,4,5,6'), ('rest_pattern', 'biweekly:6')");
  // The week of Monday 2026-06-08 is week 22, even, so the 'biweekly:6' setting rests on even
  // weeks.
  EXPECT_EQ(day_kind_of_date(db(), "2026-06-13"), rest());  // week 22
  EXPECT_EQ(day_kind_of_date(db(), "2026-06-06"), work());  // week 21
  upsert_absence(db(), "2026-06-06", AbsenceKind::recovery, 120);
  upsert_absence(db(), "2026-06-13", AbsenceKind::worked, std::nullopt);
  EXPECT_EQ(day_kind_of_date(db(), "2026-06-06"), recovery(120));
  EXPECT_EQ(day_kind_of_date(db(), "2026-06-13"), rest());  // rest wins even over a worked day
  try {
    day_kind_of_date(db(), "13/06/2026");
    FAIL();
  } catch (const CoreError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::invalid_date);
    // The error keeps the offending text as its first argument.
    EXPECT_EQ(e.first(), "13/06/2026");
  }
}

}  // namespace
}  // namespace pendro
