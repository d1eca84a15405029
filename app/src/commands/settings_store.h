// Reading all the settings for the page, and the checked write of one stored setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/app_state.h"
#include "store/db.h"

namespace pendro {

struct SettingsValues {
  bool menu_title_show = true;
  bool menu_title_seconds = true;
  bool ai_integration = false;
  bool global_shortcuts = true;
  bool launch_at_login = false;
  std::int64_t daily_goal_minutes = 0;
  std::vector<int> work_days;
  std::string rest_pattern;
  std::optional<std::string> close_reminder;
  std::int64_t rounding_minutes = 0;
  std::int64_t forgotten_lot_minutes = 0;
  bool timer_ring = true;
  std::string timer_sound;
  std::int64_t timer_reminder_minutes = 0;
  std::int64_t absence_minutes = 0;
  bool project_prompt = true;
  bool auto_close_days = true;
};

// The 16 stored settings in one command transaction, and the launch-at-login switch.
SettingsValues load_settings(Db& db, AppState& app);

// One command transaction: the key's check, the value's rule, then the upsert. Throws
// CoreError invalid_setting with the key's message. Knows the 19 stored keys (main_subtask,
// claude_autonomy and expanded_window_size included).
void set_setting(Db& db, const AppState& app, std::string_view key, std::string_view value);

// The message carried by invalid_setting for a refused value, or none when the value is accepted.
// Does not know main_subtask (its check is the label check).
std::optional<std::string> setting_value_refusal(std::string_view key, std::string_view value);

}  // namespace pendro
