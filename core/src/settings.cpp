/*
 * Settings entry points that currently give fixed results. check_setting_key, get_setting and
 * read_rounding_minutes throw internal_error. The parsers and checks return empty values, zero or
 * false, whatever text they receive.
 */
#include "settings.h"

#include "error.h"

namespace pendro {

void check_setting_key(std::string_view) { throw internal_error("pas encore prêt"); }
std::string get_setting(Db&, std::string_view) { throw internal_error("pas encore prêt"); }
std::int64_t read_rounding_minutes(Db&) { throw internal_error("pas encore prêt"); }
std::optional<std::int64_t> parse_decimal(std::string_view) { return std::nullopt; }
std::int64_t decimal_or_zero(std::string_view) { return 0; }
ReminderSettings parse_reminder_settings(std::string_view, std::string_view, std::string_view, std::string_view,
                                         std::string_view, std::string_view) { return {}; }
std::optional<std::int64_t> parse_hhmm(std::string_view) { return std::nullopt; }
// Always Monday to Friday (1–5), whatever the text.
std::vector<int> parse_work_days(std::string_view) { return {1, 2, 3, 4, 5}; }
std::optional<RestPattern> parse_rest_pattern(std::string_view) { return std::nullopt; }
bool check_rest_pattern(std::string_view) { return false; }
bool check_work_days(std::string_view) { return false; }
bool is_goal_minutes(std::string_view) { return false; }
bool check_window_size(std::string_view) { return false; }

}  // namespace pendro
