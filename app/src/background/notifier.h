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

#include "background/action_threads.h"
#include "platform/platform.h"
#include "background/reminders.h"

namespace pendro {

struct AppState;
class LocalZone;

struct NotificationCategory {
  std::string id;
  std::vector<NotificationButton> buttons;
};

// "pendro.timer", "pendro.absence", "pendro.absence.stop-at", in that order; the stop-at button
// reads "Arrêter" and the given moment ("à 17:30", "hier à 17:30"), else "à l'heure de départ".
std::vector<NotificationCategory> notification_categories(const std::optional<std::string>& stop_at_time = {});

// "day:close-…", "chrono:forgotten-<since>", "chrono:timer-<until>#<run start>",
// "chrono:absence-<since>", or "chrono:absence-<since>@<idle start>" when the idle start is known.
// The buttons act only on the run that holds a piece starting at <since> or <run start>.
std::string notification_request_id(const Reminder& reminder);

// The start of the open entry (or of the run) a countdown or absence notification was posted for,
// read from its request identifier; none for any other.
std::optional<std::int64_t> notification_run(std::string_view request_id);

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
  std::int64_t run = 0;    // a start of a piece of the run the notification was posted for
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

// The response handler (main thread): never touches the database; lot actions get their own thread.
void handle_notification_response(AppState& app, std::string_view request_id, std::string_view action_id,
                                  const SpawnAction& spawn = spawn_detached);
// Routes the platform's notification responses to handle_notification_response.
void install_notification_handler(AppState& app);

// An action thread's body: the action under the in-flight count on its own connection, in one
// transaction and only while the run it was posted for goes on (a notification left on screen
// after its lot stopped must not act on the next one); errors dropped, then "pendro://changed"
// whatever happened.
void apply_notification_action(AppState& app, const NotificationAction& action);

}  // namespace pendro
