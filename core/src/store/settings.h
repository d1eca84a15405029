// The settings store: the known keys, their values when no row exists, and the parsers that turn
// setting texts into values. Nothing here writes a setting.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendro {

class Db;

// The 19 keys, in the order the refusal of an unknown key lists them.
inline constexpr std::array<std::string_view, 19> kSettingKeys{
    "main_subtask",        "rounding_minutes",      "claude_autonomy",      "menu_title_seconds",
    "menu_title_show",     "global_shortcuts",      "ai_integration",       "expanded_window_size",
    "daily_goal_minutes",  "work_days",             "rest_pattern",         "close_reminder",
    "forgotten_lot_minutes", "timer_ring",          "timer_sound",          "timer_reminder_minutes",
    "absence_minutes",     "project_prompt",        "auto_close_days",
};

// Rest days every other week: the listed weekdays (1 Monday … 7 Sunday, strictly increasing) rest
// in the even weeks counted from the week of Monday 2026-01-05, or in the odd ones when `odd`.
struct RestPattern {
  std::vector<int> weekdays;
  bool odd = false;
  bool operator==(const RestPattern&) const = default;
};

// What the reminder check needs of the settings.
struct ReminderSettings {
  std::optional<std::int64_t> close_time;  // seconds after local midnight
  std::vector<int> work_days;
  std::int64_t forgotten_minutes = 0;      // below 1: off
  std::int64_t repeat_minutes = 0;         // below 1: ring once
  std::int64_t absence_minutes = 0;        // below 1: off
  bool ring = false;
  bool operator==(const ReminderSettings&) const = default;
};

// invalid_setting naming the key and listing the 19 known ones; exact, case-sensitive.
void check_setting_key(std::string_view key);
// The stored text, whatever it is, else the key's built-in default.
std::string get_setting(Db& db, std::string_view key);
// rounding_minutes as a signed decimal; unreadable gives 0, a negative value is kept.
std::int64_t read_rounding_minutes(Db& db);

// An optional sign then ASCII digits, nothing else, within 64 bits; none otherwise.
std::optional<std::int64_t> parse_decimal(std::string_view text);
// parse_decimal, with 0 for a text that does not read.
std::int64_t decimal_or_zero(std::string_view text);

ReminderSettings parse_reminder_settings(std::string_view close_reminder, std::string_view work_days,
                                         std::string_view forgotten_lot_minutes, std::string_view timer_ring,
                                         std::string_view timer_reminder_minutes,
                                         std::string_view absence_minutes);
// "HH:MM" as seconds after midnight; none for anything else.
std::optional<std::int64_t> parse_hhmm(std::string_view text);
// Empty text: no work day; a list that does not read: Monday to Friday.
std::vector<int> parse_work_days(std::string_view text);
// None for "weekly" and for anything unreadable.
std::optional<RestPattern> parse_rest_pattern(std::string_view text);

// The checks a stored value must pass.
bool check_rest_pattern(std::string_view text);
bool check_work_days(std::string_view text);
bool is_goal_minutes(std::string_view text);
bool check_window_size(std::string_view text);

}  // namespace pendro
