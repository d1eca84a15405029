/*
 * Turns reminders into desktop notifications and reads their responses back.
 * notification_request_id packs the run start and idle start into the identifier, so a later
 * button press carries all it needs. read_notification_response parses that identifier together
 * with the button's id. handle_notification_response then either shows the popover on the main
 * thread or spawns apply_notification_action, which works on its own connection under the
 * in-flight count. Failures of platform calls are swallowed throughout.
 */
#include "background/notifier.h"

#include <thread>

#include "background/action_threads.h"
#include "bridge/app_state.h"
#include "time/dates.h"
#include "stopwatch/entries.h"
#include "bridge/frame.h"
#include "stopwatch/lot_actions.h"
#include "stopwatch/open_run.h"
#include "store/settings.h"
#include "time/zone.h"

namespace pendro {
namespace {

constexpr std::int64_t kExtendMinutes = 15;

NotificationButton button(const char* id, std::string title) { return {id, std::move(title)}; }

// The pointer points into `categories` and is only valid while that vector lives; it is nullptr
// when no id matches.
const NotificationCategory* find_category(const std::vector<NotificationCategory>& categories, std::string_view id) {
  for (const auto& category : categories) {
    if (category.id == id) return &category;
  }
  return nullptr;
}

void emit_changed(Platform& platform) {
  try {
    platform.emit_event("pendro://changed", nullptr);
  } catch (...) {
  }
}

}  // namespace

std::vector<NotificationCategory> notification_categories(const std::optional<std::string>& stop_at_time) {
  // With no moment given the button reads "Arrêter à l'heure de départ"; a given "à 17:30" yields
  // "Arrêter à 17:30".
  const std::string stop_at = "Arrêter " + stop_at_time.value_or("à l'heure de départ");
  return {
      {"pendro.timer",
       {button("pendro.extend", "Prolonger de 15 min"), button("pendro.stop", "Arrêter le lot"),
        button("pendro.clear", "Continuer sans fin")}},
      {"pendro.absence", {button("pendro.stop", "Arrêter le lot"), button("pendro.keep", "Continuer")}},
      {"pendro.absence.stop-at",
       {button("pendro.stop-at", stop_at), button("pendro.pause-at", "Faire une pause"),
        button("pendro.keep", "Continuer")}},
  };
}

// For example, a countdown reminder with id "timer-1700" and run start 1600 gives
// "chrono:timer-1700#1600"; an absence reminder "absence-1600" idle since 1650 gives
// "chrono:absence-1600@1650".
std::string notification_request_id(const Reminder& reminder) {
  // Built by appending only: GCC 12 sees a false overlap in a string put in front of another.
  std::string id = reminder.chrono ? "chrono:" : "day:";
  id += reminder.id;
  // The countdown's own id names its end only: the run it rang for goes with it.
  if (reminder.kind == ReminderKind::timer) id.append("#").append(std::to_string(reminder.run_start));
  // The idle start travels in the identifier: the stop-at and pause-at buttons act on it.
  if (reminder.kind == ReminderKind::absence && reminder.idle_since) {
    id.append("@").append(std::to_string(*reminder.idle_since));
  }
  return id;
}

// Absence ids yield the digits between the prefix and '@' (or the end), so both absence forms
// above give 1600. Timer ids yield what follows '#', which is the run start rather than the
// countdown's end. Day and forgotten ids give none.
std::optional<std::int64_t> notification_run(std::string_view request_id) {
  constexpr std::string_view kAbsence = "chrono:absence-", kTimer = "chrono:timer-";
  if (request_id.starts_with(kAbsence)) {
    const std::string_view rest = request_id.substr(kAbsence.size());
    return parse_decimal(rest.substr(0, rest.find('@')));
  }
  if (request_id.starts_with(kTimer)) {
    const auto hash = request_id.find('#');
    if (hash == std::string_view::npos) return std::nullopt;
    return parse_decimal(request_id.substr(hash + 1));
  }
  return std::nullopt;
}

// Only these six names are mapped; any other name, "" included, is returned unchanged.
std::string desktop_sound_name(std::string_view chosen) {
  // Names every freedesktop sound theme carries, or falls back from by its naming rules.
  static constexpr std::pair<std::string_view, std::string_view> kSounds[] = {
      {"Glass", "complete"},       {"Ping", "message-new-instant"}, {"Hero", "alarm-clock-elapsed"},
      {"Funk", "dialog-warning"},  {"Submarine", "phone-incoming-call"}, {"Tink", "bell"},
  };
  for (const auto& [name, sound] : kSounds) {
    if (name == chosen) return std::string(sound);
  }
  return std::string(chosen);
}

NotificationRequest notification_for(const Reminder& reminder, const std::string& sound_name, const LocalZone& zone) {
  // The category stays empty for close and forgotten reminders, so those notifications get no
  // buttons.
  NotificationRequest request{.id = notification_request_id(reminder), .title = reminder.title, .body = reminder.body};
  std::optional<std::string> stop_at_time;
  if (reminder.kind == ReminderKind::timer) {
    request.category = "pendro.timer";
    request.sound_name = desktop_sound_name(sound_name);
  } else if (reminder.kind == ReminderKind::absence) {
    if (reminder.idle_since) {
      const std::int64_t t = *reminder.idle_since;
      // The moment is worded against `said_at`, so "hier à 17:30" is relative to when the reminder
      // was raised.
      stop_at_time = local_moment(zone, t, reminder.said_at).at_text();
      request.category = "pendro.absence.stop-at";
    } else {
      request.category = "pendro.absence";
    }
  }
  if (!request.category.empty()) {
    const auto categories = notification_categories(stop_at_time);
    if (const NotificationCategory* category = find_category(categories, request.category)) {
      request.buttons = category->buttons;
    }
  }
  return request;
}

void post_notification(Platform& platform, const LocalZone& zone, const Reminder& reminder,
                       const std::string& sound_name) {
  try {
    // A failure to build or post the notification is swallowed, so a tick never stops here.
    platform.post_notification(notification_for(reminder, sound_name, zone));
  } catch (...) {
    // A notification that cannot be shown is not reported.
  }
}

NotificationResponse read_notification_response(std::string_view request_id, std::string_view action_id) {
  using Kind = NotificationResponse::Kind;
  // "keep" is checked first and needs no run, so it is recognised on any identifier.
  if (action_id == "pendro.keep") return {Kind::action, {NotificationActionKind::keep}};
  // A click on the notification body is matched by its suffix; the category comes from the text
  // before the first ':' of the request id.
  if (action_id.ends_with(kNotificationDefaultAction)) {
    const auto colon = request_id.find(':');
    if (colon == std::string_view::npos) return {};
    const std::string_view prefix = request_id.substr(0, colon);
    if (prefix == "chrono") return {Kind::open_popover};
    if (prefix == "day") return {Kind::open_day};
    return {};
  }
  // Every other button acts on the run the notification was posted for, and needs to know it.
  const std::optional<std::int64_t> run = notification_run(request_id);
  // Without a run in the identifier no button acts, rather than acting on whatever lot is open
  // now.
  if (!run) return {};
  auto action = [run](NotificationActionKind kind, std::int64_t value = 0) {
    return NotificationResponse{Kind::action, {kind, value, *run}};
  };
  if (action_id == "pendro.extend") return action(NotificationActionKind::extend, kExtendMinutes);
  if (action_id == "pendro.stop") return action(NotificationActionKind::stop);
  if (action_id == "pendro.clear") return action(NotificationActionKind::clear);
  if (action_id == "pendro.stop-at" || action_id == "pendro.pause-at") {
    // The idle start is read after the last '@', which only the absence-with-idle identifier
    // carries.
    const auto at = request_id.rfind('@');
    if (at == std::string_view::npos) return {};
    const std::optional<std::int64_t> idle_start = parse_decimal(request_id.substr(at + 1));
    if (!idle_start) return {};
    return action(action_id == "pendro.stop-at" ? NotificationActionKind::stop_at : NotificationActionKind::pause_at,
                  *idle_start);
  }
  return {};
}

void handle_notification_response(AppState& app, std::string_view request_id, std::string_view action_id,
                                  const SpawnAction& spawn) {
  const NotificationResponse response = read_notification_response(request_id, action_id);
  switch (response.kind) {
    case NotificationResponse::Kind::nothing:
      break;
    case NotificationResponse::Kind::open_popover:
      app.platform.show_popover();
      break;
    case NotificationResponse::Kind::open_day:
      app.platform.show_popover();
      try {
        app.platform.emit_event("pendro://open-tab", "day");
      } catch (...) {
      }
      break;
    case NotificationResponse::Kind::action:
      // "keep" leaves the lot as it is, so no thread is spawned.
      if (response.action.kind == NotificationActionKind::keep) break;
      // The action is captured by value but `app` by reference, so `app` must outlive the spawned
      // thread.
      spawn([&app, action = response.action] { apply_notification_action(app, action); });
      break;
  }
}

void install_notification_handler(AppState& app) {
  app.platform.set_notification_handler([&app](const std::string& request_id, const std::string& action_id) {
    handle_notification_response(app, request_id, action_id);
  });
}

void apply_notification_action(AppState& app, const NotificationAction& action) {
  {
    InFlightGuard guard = app.inflight.begin();
    try {
      DbLease lease = bridge_open_db(app);
      Db& db = lease;
      try {
        // open_run_holding runs before the action inside the same transaction. The inner catch
        // drops the action's errors, so guard.end() is still reached for them.
        command_transaction(db, app, [&action](const OpContext& ctx) {
          open_run_holding(ctx, action.run);
          switch (action.kind) {
            case NotificationActionKind::extend: extend_open_timer(ctx, action.value); break;
            case NotificationActionKind::stop: stop_open_lot(ctx); break;
            case NotificationActionKind::clear: clear_open_timer(ctx); break;
            // The idle start comes from the identifier's text, so it goes through clamp_instant
            // before use.
            case NotificationActionKind::stop_at: stop_run_at(ctx, clamp_instant(action.value)); break;
            case NotificationActionKind::pause_at: pause_run_at(ctx, clamp_instant(action.value)); break;
            case NotificationActionKind::keep: break;
          }
        });
      } catch (...) {
        // Dropped: the page and the menu-bar title show the outcome after "pendro://changed".
      }
      // This is skipped only when opening the connection throws; the guard then ends with its
      // scope.
      guard.end();  // the count ends before the connection closes
    } catch (...) {
    }
  }
  // The event is emitted after the block, once the guard and lease are gone, whether the action
  // worked or not.
  emit_changed(app.platform);
}

}  // namespace pendro
