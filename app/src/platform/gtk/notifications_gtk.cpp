/*
 * Posts desktop notifications through libnotify and keeps each one still shown under its request
 * identifier, with whether it carries buttons. post creates or updates a notification and stores
 * the request identifier on the object. on_action and on_closed read that identifier back to map a
 * click or a close to its request. forget is the one place that drops an entry, its handlers and
 * its reference, and the close, withdraw, failed-show and destruction paths all go through it.
 */
#include "platform/gtk/notifications_gtk.h"

#include <libnotify/notify.h>

namespace pendro::gtk {
namespace {

// The object data under this key holds a copy of the request identifier, which is freed with the
// object.
constexpr const char* kRequestKey = "pendro-request-id";
// libnotify's name for a click on the notification itself.
constexpr const char* kLibnotifyDefault = "default";

// No exception crosses into GLib: a response that fails is lost, as a failed action is.
void action_invoked(NotifyNotification* notification, char* action, gpointer self) {
  try {
    static_cast<DesktopNotifications*>(self)->on_action(notification, action);
  } catch (...) {
  }
}

void closed(NotifyNotification* notification, gpointer self) {
  try {
    static_cast<DesktopNotifications*>(self)->on_closed(notification);
  } catch (...) {
  }
}

// A server that already dropped it answers with an error: it is off the screen either way.
void close_notification(NotifyNotification* notification) {
  GError* error = nullptr;
  if (!notify_notification_close(notification, &error) && error) g_error_free(error);
}

}  // namespace

DesktopNotifications::~DesktopNotifications() {
  // forget erases the entry, so taking begin() again on each pass empties the map without keeping
  // a stale iterator.
  while (!shown_.empty()) {
    auto it = shown_.begin();
    if (it->second.buttons) close_notification(it->second.notification);
    forget(it);
  }
}

void DesktopNotifications::post(const NotificationRequest& request) {
  // libnotify is set up on first use. When that fails, nothing is shown and nothing is kept.
  if (!notify_is_initted() && !notify_init("Pendro")) return;
  NotifyNotification* notification = nullptr;
  if (auto it = shown_.find(request.id); it != shown_.end()) {
    // Same identifier: the shown notification is replaced in place.
    notification = it->second.notification;
    it->second.buttons = !request.buttons.empty();
    notify_notification_update(notification, request.title.c_str(), request.body.c_str(), nullptr);
    // Old buttons and hints are cleared so that the updated request sets them afresh below.
    notify_notification_clear_actions(notification);
    notify_notification_clear_hints(notification);
  } else {
    notification = notify_notification_new(request.title.c_str(), request.body.c_str(), nullptr);
    g_object_set_data_full(G_OBJECT(notification), kRequestKey, g_strdup(request.id.c_str()), g_free);
    // Only the closed signal is connected here. Action callbacks are added with each action. Both
    // kinds carry this, which is what forget disconnects by.
    g_signal_connect(notification, "closed", G_CALLBACK(closed), this);
    shown_[request.id] = {notification, !request.buttons.empty()};
  }
  notify_notification_set_app_name(notification, "Pendro");
  if (!request.category.empty()) notify_notification_set_category(notification, request.category.c_str());
  if (request.sound_name) {
    if (request.sound_name->empty()) {
      notify_notification_set_hint(notification, "suppress-sound", g_variant_new_boolean(TRUE));
    } else {
      notify_notification_set_hint(notification, "sound-name", g_variant_new_string(request.sound_name->c_str()));
    }
  }
  // The default action is added on every post, so a click on the notification body reaches the
  // handler as kNotificationDefaultAction.
  notify_notification_add_action(notification, kLibnotifyDefault, "Ouvrir Pendro", action_invoked, this, nullptr);
  for (const NotificationButton& button : request.buttons) {
    notify_notification_add_action(notification, button.id.c_str(), button.title.c_str(), action_invoked, this,
                                   nullptr);
  }
  GError* error = nullptr;
  if (!notify_notification_show(notification, &error)) {
    // No notification service (or it refused): the reminder is not posted.
    if (error) g_error_free(error);
    // On an update this also drops the notification that was shown before, so its entry and its
    // reference both go.
    forget(shown_.find(request.id));
  }
}

void DesktopNotifications::on_action(NotifyNotification* notification, const char* action) {
  const char* request_id = static_cast<const char*>(g_object_get_data(G_OBJECT(notification), kRequestKey));
  if (!handler_ || !request_id || !action) return;
  const std::string action_id = g_strcmp0(action, kLibnotifyDefault) == 0 ? kNotificationDefaultAction : action;
  handler_(request_id, action_id);
}

void DesktopNotifications::on_closed(NotifyNotification* notification) {
  const char* request_id = static_cast<const char*>(g_object_get_data(G_OBJECT(notification), kRequestKey));
  if (!request_id) return;
  auto it = shown_.find(request_id);
  // Only the object the entry holds may remove it, so a closed signal from any other object with
  // the same identifier leaves the entry alone.
  if (it == shown_.end() || it->second.notification != notification) return;
  forget(it);
}

void DesktopNotifications::withdraw(const std::string& request_id) {
  auto it = shown_.find(request_id);
  if (it == shown_.end()) return;
  close_notification(it->second.notification);
  forget(it);
}

void DesktopNotifications::forget(std::map<std::string, Shown>::iterator it) {
  NotifyNotification* notification = it->second.notification;
  shown_.erase(it);
  g_signal_handlers_disconnect_by_data(notification, this);
  g_object_unref(notification);
}

}  // namespace pendro::gtk
