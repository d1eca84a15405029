/*
 * Reads settings and turns their texts into values. get_setting checks the key against
 * kSettingKeys and returns a stored row's text unchanged when one exists. Without a row, it
 * derives ai_integration from the entries table or returns a fixed default for the key. The parse
 * functions are lenient and fall back to defaults, while the check functions are stricter about
 * which texts are accepted: parse_work_days reads "+3,03" as {3,3}, but check_work_days refuses
 * it.
 */
#include "store/settings.h"

#include <algorithm>
#include <limits>

#include "store/db.h"
#include "store/error.h"

namespace pendro {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII digits with an optional leading "+", leading zeros allowed, within 0..255.
std::optional<int> parse_u8(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping at the first value over 255 keeps the int from overflowing on long input; "0256"
    // reads 2, then 25, then 256 and gives none.
    if (value > 255) return std::nullopt;
  }
  return value;
}

// A comma-separated list of weekdays 1..7; none when any piece does not read.
std::optional<std::vector<int>> parse_weekday_list(std::string_view text) {
  // Empty text, an empty piece from a trailing or doubled comma, or a value outside 1..7 gives
  // none. Duplicates and any order are accepted, so "5,1,5" reads as {5,1,5}.
  std::vector<int> days;
  while (true) {
    auto comma = text.find(',');
    auto piece = text.substr(0, comma);
    auto value = parse_u8(piece);
    if (!value || *value < 1 || *value > 7) return std::nullopt;
    days.push_back(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return days;
}

// Two characters of a clock time: two digits, or "+" and one digit.
std::optional<int> parse_two(std::string_view two) {
  if (two.size() != 2 || !is_digit(two[1])) return std::nullopt;
  // The sign form lets "+9" read as 9; a sign in the second place fails the digit check.
  if (two[0] == '+') return two[1] - '0';
  if (!is_digit(two[0])) return std::nullopt;
  return (two[0] - '0') * 10 + (two[1] - '0');
}

// ASCII digits only (no sign), as a number; values past a billion all read as a billion.
std::optional<std::int64_t> plain_digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    // Clamping after each digit keeps the value within int64 for any length. Both callers here
    // bound their values far below a billion, so clamped input still fails their checks.
    value = std::min<std::int64_t>(value * 10 + (c - '0'), 1'000'000'000);
  }
  return value;
}

std::string unknown_key_text(std::string_view key) {
  std::string text = "clé inconnue « ";
  text += key;
  text += " » (";
  for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
    if (i > 0) text += i + 1 == kSettingKeys.size() ? " ou " : ", ";
    text += kSettingKeys[i];
  }
  text += ")";
  return text;
}

std::string_view built_in_default(std::string_view key) {
  if (key == "menu_title_seconds" || key == "menu_title_show" || key == "global_shortcuts" ||
      key == "timer_ring" || key == "project_prompt" || key == "auto_close_days")
    return "true";
  if (key == "daily_goal_minutes") return "420";
  if (key == "work_days") return "1,2,3,4,5";
  if (key == "rest_pattern") return "weekly";
  if (key == "forgotten_lot_minutes" || key == "absence_minutes") return "0";
  if (key == "timer_sound") return "Glass";
  if (key == "timer_reminder_minutes") return "2";
  return "";  // main_subtask, rounding_minutes, claude_autonomy, expanded_window_size, close_reminder
}

std::int64_t non_negative_or_zero(std::string_view text) {
  // Unreadable and negative texts both give 0, so a forgotten_lot_minutes of "-5" reads as 0.
  std::int64_t value = decimal_or_zero(text);
  return value < 0 ? 0 : value;
}

}  // namespace

void check_setting_key(std::string_view key) {
  if (std::find(kSettingKeys.begin(), kSettingKeys.end(), key) == kSettingKeys.end())
    throw CoreError(ErrorKind::invalid_setting, unknown_key_text(key));
}

std::string get_setting(Db& db, std::string_view key) {
  check_setting_key(key);
  Stmt stmt = db.prepare("SELECT value FROM settings WHERE key = ?1");
  stmt.bind_all(key);
  // A stored row is returned as it is, even one that would fail the check functions below.
  if (stmt.step()) return stmt.text(0);
  if (key == "ai_integration") {
    // Without a row, ai_integration reads "true" once any entry has one of the two listed sources,
    // and "false" otherwise.
    bool used = db.query_int(
                    "SELECT EXISTS(SELECT 1 FROM entries WHERE source IN ('claude-code','claude-desktop'))") != 0;
    return used ? "true" : "false";
  }
  return std::string(built_in_default(key));
}

std::int64_t read_rounding_minutes(Db& db) { return decimal_or_zero(get_setting(db, "rounding_minutes")); }

std::optional<std::int64_t> parse_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate downwards so that the most negative value fits too.
  std::int64_t value = 0;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    int digit = c - '0';
    // value * 10 - digit must stay at or above the int64 minimum. Division truncates toward zero,
    // so (kMin + digit) / 10 is the smallest value that still fits, and anything below it would
    // overflow.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The int64 minimum has no positive counterpart: "9223372036854775808" reaches kMin and is
    // refused here, while "-9223372036854775808" is accepted.
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

std::int64_t decimal_or_zero(std::string_view text) { return parse_decimal(text).value_or(0); }

ReminderSettings parse_reminder_settings(std::string_view close_reminder, std::string_view work_days,
                                         std::string_view forgotten_lot_minutes, std::string_view timer_ring,
                                         std::string_view timer_reminder_minutes,
                                         std::string_view absence_minutes) {
  ReminderSettings out;
  out.close_time = parse_hhmm(close_reminder);
  out.work_days = parse_work_days(work_days);
  out.forgotten_minutes = non_negative_or_zero(forgotten_lot_minutes);
  out.repeat_minutes = non_negative_or_zero(timer_reminder_minutes);
  out.absence_minutes = non_negative_or_zero(absence_minutes);
  out.ring = timer_ring == "true";
  return out;
}

std::optional<std::int64_t> parse_hhmm(std::string_view text) {
  // Needs exactly five characters with the colon at index 2. "9:30" is refused, "+9:30" reads as
  // 09:30, and "13:30" gives 13 * 3600 + 30 * 60 = 48600.
  if (text.size() != 5 || text.find(':') != 2) return std::nullopt;
  auto hours = parse_two(text.substr(0, 2));
  auto minutes = parse_two(text.substr(3, 2));
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return std::int64_t{*hours} * 3600 + std::int64_t{*minutes} * 60;
}

std::vector<int> parse_work_days(std::string_view text) {
  if (text.empty()) return {};
  return parse_weekday_list(text).value_or(std::vector<int>{1, 2, 3, 4, 5});
}

std::optional<RestPattern> parse_rest_pattern(std::string_view text) {
  constexpr std::string_view kOdd = "biweekly-odd:";
  constexpr std::string_view kEven = "biweekly:";
  RestPattern pattern;
  if (text.starts_with(kOdd)) {
    pattern.odd = true;
    text.remove_prefix(kOdd.size());
  } else if (text.starts_with(kEven)) {
    text.remove_prefix(kEven.size());
  } else {
    return std::nullopt;
  }
  // A prefix with nothing after it is refused. Otherwise the list must read and be strictly
  // increasing: "biweekly:6,7" gives {6,7} in even weeks, and "biweekly:7,6" gives none.
  if (text.empty()) return std::nullopt;
  auto days = parse_weekday_list(text);
  if (!days) return std::nullopt;
  for (std::size_t i = 1; i < days->size(); ++i)
    if ((*days)[i] <= (*days)[i - 1]) return std::nullopt;
  pattern.weekdays = std::move(*days);
  return pattern;
}

bool check_rest_pattern(std::string_view text) { return text == "weekly" || parse_rest_pattern(text).has_value(); }

bool check_work_days(std::string_view text) {
  if (text.empty()) return true;
  // Starting from '0' lets the first piece be any of 1..7. Comparing characters works because the
  // digits are consecutive, so the list must be single digits in strictly increasing order, with
  // no sign and no empty piece.
  char previous = '0';
  while (true) {
    auto comma = text.find(',');
    auto piece = text.substr(0, comma);
    if (piece.size() != 1 || piece[0] < '1' || piece[0] > '7' || piece[0] <= previous) return false;
    previous = piece[0];
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool is_goal_minutes(std::string_view text) {
  if (text.empty() || text.size() > 4) return false;
  // Leading zeros are refused, except for "0" alone; "0420" fails here, while "420" passes as a
  // multiple of 15 within 1440.
  if (text.size() > 1 && text.front() == '0') return false;
  auto value = plain_digits(text);
  return value && *value <= 1440 && *value % 15 == 0;
}

bool check_window_size(std::string_view text) {
  // Splits at the first 'x', so "800x600x2" leaves "600x2" as the height and fails, while
  // "1280x800" passes the bounds.
  auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto width = plain_digits(text.substr(0, x));
  auto height = plain_digits(text.substr(x + 1));
  return width && height && *width >= 640 && *width <= 10000 && *height >= 560 && *height <= 10000;
}

}  // namespace pendro
