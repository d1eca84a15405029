// Reminders shown as desktop notifications, and what their buttons do. Countdown and absence
// notifications carry buttons that act on the running lot: extend or clear the countdown, stop
// the lot, stop it when the computer went idle, or turn the idle time into a break. A click on a
// notification itself opens the popover (and the Day tab for a day notification).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "background/reminders.h"

namespace pendro {

struct AppState;
class Db;
class LocalZone;
struct ActionClock;

struct NotificationCategory {
  std::string id;
  std::vector<NotificationButton> buttons;
};

// "pendro.timer", "pendro.absence", "pendro.absence.stop-at", in that order; the stop-at button
// reads "Arrêter à" and the given time of day, else "l'heure de départ".
std::vector<NotificationCategory> notification_categories(const std::optional<std::string>& stop_at_time = {});

// "chrono:timer-…", "day:close-…", or "chrono:absence-…@<idle start>" when the idle start is known.
std::string notification_request_id(const Reminder& reminder);

// The sound of the freedesktop sound theme that stands for a timer_sound choice (named after the
// sounds of the program's first platform); an unknown name is passed on as it is, "" stays silence.
std::string desktop_sound_name(std::string_view chosen);

// The notification of a reminder; `sound_name` (the timer_sound setting) rings a countdown.
NotificationRequest notification_for(const Reminder& reminder, const std::string& sound_name, const LocalZone& zone);

void post_notification(Platform& platform, const LocalZone& zone, const Reminder& reminder,
                       const std::string& sound_name);

enum class NotificationActionKind { extend = 1, stop = 2, clear = 3, stop_at = 4, pause_at = 5, keep = 6 };

struct NotificationAction {
  NotificationActionKind kind = NotificationActionKind::keep;
  std::int64_t value = 0;  // extend: minutes; stop_at, pause_at: the idle start
  bool operator==(const NotificationAction&) const = default;
};

// What a response asks for: an action on the lot, showing the popover (on the Day tab for a day
// notification), or nothing.
struct NotificationResponse {
  enum class Kind { nothing, action, open_popover, open_day } kind = Kind::nothing;
  NotificationAction action;
  bool operator==(const NotificationResponse&) const = default;
};

NotificationResponse read_notification_response(std::string_view request_id, std::string_view action_id);

// Starts `work` on a short-lived thread; tests run it inline.
using ActionSpawner = std::function<void(std::function<void()>)>;
void spawn_action_thread(std::function<void()> work);

// The response handler (main thread): never touches the database; lot actions get their own thread.
void handle_notification_response(AppState& app, std::string_view request_id, std::string_view action_id,
                                  const ActionSpawner& spawn = spawn_action_thread);
// Routes the platform's notification responses to handle_notification_response.
void install_notification_handler(AppState& app);

// An action thread's body: the action under the in-flight count on its own connection, errors
// dropped, then "pendro://changed" whatever happened.
void apply_notification_action(AppState& app, const NotificationAction& action);

// The idle time since `idle_start` becomes a break: the open entry's part before it is kept as a
// closed entry and the open entry starts again now. invalid_pause unless the idle start lies
// inside the open entry; crosses_midnight when a local midnight lies between its start and it.
void pause_at(Db& db, const ActionClock& clock, std::int64_t idle_start);

}  // namespace pendro
