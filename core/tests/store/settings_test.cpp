/*
 * Tests the settings store and the text parsers behind it. The fixture tests each get a fresh
 * database from DbTest, write rows straight into it and read them back through get_setting or
 * read_rounding_minutes. get_setting refuses unknown keys, falls back to built-in defaults when a
 * key has no row, and works out ai_integration from the entries until a row is stored. The parser
 * tests need no database and pin down which texts each parser accepts and what it returns or falls
 * back to otherwise.
 */
#include <gtest/gtest.h>

#include "store/db.h"
#include "store/error.h"
#include "store/settings.h"
#include "test_db.h"

namespace pendro {
namespace {

using SettingsTest = testing::DbTest;

TEST_F(SettingsTest, UnknownKeyIsRefusedWithTheListOfKeys) {
  // Key matching is exact: "Timer_sound" is refused although "timer_sound" is known, and the empty
  // key is refused too.
  for (const char* key : {"current_project", "Timer_sound", ""}) {
    try {
      get_setting(db(), key);
      FAIL() << key;
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::invalid_setting);
      // The whole French message is compared, so the known keys must appear in this exact order;
      // adding or renaming a key means changing this text.
      EXPECT_EQ(e.message(),
                std::string("Réglage invalide : clé inconnue « ") + key +
                    " » (main_subtask, rounding_minutes, claude_autonomy, menu_title_seconds, menu_title_show, "
                    "global_shortcuts, ai_integration, expanded_window_size, daily_goal_minutes, work_days, "
                    "rest_pattern, close_reminder, forgotten_lot_minutes, timer_ring, timer_sound, "
                    "timer_reminder_minutes, absence_minutes, project_prompt ou auto_close_days).");
    }
  }
}

TEST_F(SettingsTest, MissingRowsGiveTheBuiltInDefaults) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"main_subtask", "Front"},  // seeded by the first migration
      {"rounding_minutes", "0"},  // seeded
      {"claude_autonomy", "ask"}, // seeded
      {"menu_title_seconds", "true"},
      {"menu_title_show", "true"},
      {"global_shortcuts", "true"},
      {"expanded_window_size", ""},
      {"daily_goal_minutes", "420"},
      {"work_days", "1,2,3,4,5"},
      {"rest_pattern", "weekly"},
      {"close_reminder", ""},
      {"forgotten_lot_minutes", "0"},
      {"timer_ring", "true"},
      {"timer_sound", "Glass"},
      {"timer_reminder_minutes", "2"},
      {"absence_minutes", "0"},
      {"project_prompt", "true"},
      {"auto_close_days", "true"},
  };
  // ai_integration is left out of this table because its default depends on the entries and has
  // its own test.
  for (const auto& c : cases) EXPECT_EQ(get_setting(db(), c.key), c.value) << c.key;

  // Once their seeded rows are gone, the three seeded keys read as empty text, so "Front", "0" and
  // "ask" above come from the migration rows, not from built-in defaults.
  db().run("DELETE FROM settings WHERE key IN ('main_subtask', 'rounding_minutes', 'claude_autonomy')");
  for (const char* key : {"main_subtask", "rounding_minutes", "claude_autonomy"})
    EXPECT_EQ(get_setting(db(), key), "") << key;
  // Empty text is not a number, so the rounding falls back to 0.
  EXPECT_EQ(read_rounding_minutes(db()), 0);

  // A plain insert is enough because timer_sound has no row in a fresh database.
  db().run("INSERT INTO settings (key, value) VALUES ('timer_sound', '')");
  EXPECT_EQ(get_setting(db(), "timer_sound"), "");  // a stored empty text wins over the default
}

// The value is "true" only once an entry with source 'claude-code' exists, and any stored row
// takes over from that rule.
TEST_F(SettingsTest, AiIntegrationFollowsTheEntriesUntilStored) {
  EXPECT_EQ(get_setting(db(), "ai_integration"), "false");
  // The entries point at lot 1, so the lot row has to be written first.
  db().run("INSERT INTO lots (id, project_id) VALUES (1, 1)");
  db().run("INSERT INTO entries (lot_id, start_at, end_at, source) VALUES (1, 100, 200, 'manual')");
  EXPECT_EQ(get_setting(db(), "ai_integration"), "false");
  db().run("INSERT INTO entries (lot_id, start_at, end_at, source) VALUES (1, 300, 400, 'claude-code')");
  EXPECT_EQ(get_setting(db(), "ai_integration"), "true");
  db().run("INSERT INTO settings (key, value) VALUES ('ai_integration', 'false')");
  EXPECT_EQ(get_setting(db(), "ai_integration"), "false");
}

TEST_F(SettingsTest, RoundingKeepsANegativeValueAndDropsAnUnreadableOne) {
  struct Case {
    const char* stored;
    std::int64_t read;
  } cases[] = {{"-5", -5}, {"15", 15}, {"+10", 10}, {" 5", 0}, {"5m", 0}, {"", 0}, {"99999999999999999999", 0}};
  for (const auto& c : cases) {
    // The upsert overwrites the row seeded by the migration and the value from the previous case.
    db().run("INSERT INTO settings (key, value) VALUES ('rounding_minutes', ?1) "
             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
             c.stored);
    EXPECT_EQ(read_rounding_minutes(db()), c.read) << c.stored;
  }
}

TEST(SettingParsers, Decimal) {
  EXPECT_EQ(parse_decimal("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parse_decimal("9223372036854775807"), INT64_MAX);
  // One past INT64_MAX gives nullopt: overflow is refused rather than wrapped.
  EXPECT_EQ(parse_decimal("9223372036854775808"), std::nullopt);
  for (const char* bad : {"", "+", "-", "1 ", "1.5", "0x10"}) EXPECT_EQ(parse_decimal(bad), std::nullopt) << bad;
}

TEST(SettingParsers, ClockTimes) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"09:30", 34200}, {"+9:30", 34200}, {"00:00", 0},          {"23:59", 86340},
      {"24:00", {}},    {"12:60", {}},    {"9:30", {}},          {"09:30:00", {}},
      {"", {}},         {"-1:30", {}},    {"12:+5", 43500},      {"12-30", {}},
  };
  // Each field is read as a signed decimal in exactly two characters. "+9" passes but "9:30" is
  // too short, and "12:+5" gives 12*3600 + 5*60 = 43500. Hours above 23, minutes above 59,
  // negative values and extra fields give nullopt.
  for (const auto& c : cases) EXPECT_EQ(parse_hhmm(c.text), c.seconds) << c.text;
}

TEST(SettingParsers, WorkDays) {
  using Days = std::vector<int>;
  // The list that malformed text falls back to.
  const Days week{1, 2, 3, 4, 5};
  struct Case {
    const char* text;
    Days days;
  } cases[] = {
      {"", {}},          {"5,1", {5, 1}},  {"1,1", {1, 1}}, {"+3,007", {3, 7}}, {"1, 2", week},
      {"1,2,", week},    {"0", week},      {"8", week},     {"a", week},        {"1,,2", week},
  };
  // Empty text means no work days, and order and repeats are kept as written. Signs and leading
  // zeros are read ("+3,007" gives {3, 7}). A value outside 1 to 7, a space, an empty field or a
  // letter gives the fallback week.
  for (const auto& c : cases) EXPECT_EQ(parse_work_days(c.text), c.days) << c.text;

  for (const char* good : {"", "1,3,5", "1,2,3,4,5,6,7", "7"}) EXPECT_TRUE(check_work_days(good)) << good;
  // The check is stricter than the parser: days must be strictly ascending, between 1 and 7, with
  // no leading zero, space or empty field. Empty text passes.
  for (const char* bad : {"1,1", "5,1", "01", "1,", "8", "1, 2", ","}) EXPECT_FALSE(check_work_days(bad)) << bad;
}

TEST(SettingParsers, RestPattern) {
  // The second member is true only for the "biweekly-odd:" form.
  EXPECT_EQ(parse_rest_pattern("biweekly:6,7"), (RestPattern{{6, 7}, false}));
  EXPECT_EQ(parse_rest_pattern("biweekly-odd:3"), (RestPattern{{3}, true}));
  // Parsing yields a pattern only for the biweekly forms: "weekly" gives nullopt, as do descending
  // or repeated days, an empty list, day 8, a capital letter or a space.
  for (const char* none : {"weekly", "biweekly:7,6", "biweekly:", "biweekly-odd:", "biweekly:5,5", "biweekly:8",
                           "Biweekly:5", "biweekly: 5"})
    EXPECT_EQ(parse_rest_pattern(none), std::nullopt) << none;
  // Unlike parsing, the check accepts "weekly", but only in lower case and never empty.
  EXPECT_TRUE(check_rest_pattern("weekly"));
  EXPECT_TRUE(check_rest_pattern("biweekly-odd:1,5"));
  EXPECT_FALSE(check_rest_pattern("Weekly"));
  EXPECT_FALSE(check_rest_pattern(""));
}

TEST(SettingParsers, GoalMinutesAndWindowSize) {
  // The accepted values fit multiples of 15 from 0 to 1440, written without a sign or leading
  // zero: "10", "1445" and "1455" fail.
  for (const char* good : {"0", "15", "420", "1440"}) EXPECT_TRUE(is_goal_minutes(good)) << good;
  for (const char* bad : {"007", "1445", "+15", "", "10", "1455", "-15", "14400"})
    EXPECT_FALSE(is_goal_minutes(bad)) << bad;
  // WIDTHxHEIGHT with a lower-case x: a width below 640 or above 10000 fails, and a height below
  // 560 fails.
  for (const char* good : {"800x600", "640x560", "10000x10000"}) EXPECT_TRUE(check_window_size(good)) << good;
  for (const char* bad : {"639x600", "800x559", "800x600x2", "x600", " 800x600", "800X600", "800x", "10001x600"})
    EXPECT_FALSE(check_window_size(bad)) << bad;
}

TEST(SettingParsers, ReminderSettingsFallBackQuietly) {
  // Each field falls back on its own: "-5" forgotten minutes becomes 0, the unreadable "x" repeat
  // becomes 0, and "18:00" gives 18*3600 = 64800.
  ReminderSettings s = parse_reminder_settings("18:00", "1,2", "-5", "True", "x", "30");
  EXPECT_EQ(s.close_time, 64800);
  EXPECT_EQ(s.work_days, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.forgotten_minutes, 0);
  EXPECT_EQ(s.repeat_minutes, 0);
  EXPECT_EQ(s.absence_minutes, 30);
  EXPECT_FALSE(s.ring);  // only the exact "true" rings
  EXPECT_TRUE(parse_reminder_settings("", "", "0", "true", "2", "0").ring);
  // An empty close-time text gives no close time at all.
  EXPECT_EQ(parse_reminder_settings("", "", "0", "true", "2", "0").close_time, std::nullopt);
}

}  // namespace
}  // namespace pendro
