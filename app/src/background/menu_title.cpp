/*
 * Builds the menu-bar title from the current state: a running lot shows its elapsed time, or the
 * time left or overrun on its countdown; a paused lot shows "Pause" with its time left; any other
 * state gives no title. While a chord waits, "Super+K…" goes in front, and stands alone when there
 * is no other title. PostedTitle remembers the last title so that the caller posts only changes.
 */
#include "background/menu_title.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "background/chord.h"

namespace pendro {
namespace {

// Hours do not wrap at a day: 90061 seconds gives "25:01:01", or "25:01" without seconds.
std::string clock_text(std::int64_t x, bool seconds) {
  char text[64];
  if (seconds) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(x / 3600),
                  static_cast<long long>(x / 60 % 60), static_cast<long long>(x % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(x / 3600),
                  static_cast<long long>(x / 60 % 60));
  }
  return text;
}

std::optional<std::string> running_title(const RunningState& running, TitleFlags flags, std::int64_t now) {
  if (!flags.show) return std::nullopt;
  // Without a countdown the elapsed time is shown, held at zero if the start lies ahead of `now`.
  if (!running.until) return clock_text(std::max<std::int64_t>(0, now - running.since), flags.seconds);
  const std::int64_t left = *running.until - now;
  if (left <= 0) {
    const std::int64_t over = now - *running.until;
    char text[64];
    // With seconds the minutes run on past the hour (+62:05); without, hours and minutes (+1:02).
    const long long first = flags.seconds ? over / 60 : over / 3600;
    const long long second = flags.seconds ? over % 60 : over / 60 % 60;
    std::snprintf(text, sizeof text, "+%lld:%02lld", first, second);
    return text;
  }
  if (flags.seconds) return clock_text(left, true);
  // Rounds up to a whole minute: 61 seconds left becomes 120 and shows "0:02", while exactly 60
  // stays "0:01".
  return clock_text((left + 59) / 60 * 60, false);  // a minute begun still shows
}

std::string paused_title(const PausedState& paused, TitleFlags flags) {
  if (!flags.show) return "Pause";
  // The remaining time when it is known, otherwise the whole duration.
  const std::int64_t shown = std::max<std::int64_t>(0, paused.remaining ? *paused.remaining : paused.duration);
  return "Pause · " + clock_text(shown, flags.seconds);
}

}  // namespace

std::optional<std::string> tray_title(const CurrentState& state, TitleFlags flags, std::int64_t now,
                                      bool chord_pending) {
  std::optional<std::string> title = std::visit(
      [&](const auto& s) -> std::optional<std::string> {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, RunningState>) {
          return running_title(s, flags, now);
        } else if constexpr (std::is_same_v<S, PausedState>) {
          return paused_title(s, flags);
        } else {
          return std::nullopt;
        }
      },
      state);
  if (!chord_pending) return title;
  const std::string prefix = std::string(kChordPrefixKeys) + "…";
  return title ? prefix + " " + *title : prefix;
}

bool PostedTitle::update(const std::optional<std::string>& title) {
  // `posted_` tells "never posted" from "posted no title", so a first call with no title still
  // returns true.
  if (posted_ && last_ == title) return false;
  posted_ = true;
  last_ = title;
  return true;
}

}  // namespace pendro
