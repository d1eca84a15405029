// Desktop notifications through libnotify (the freedesktop notification service), with buttons
// whose identifiers come back to the handler. Without a notification service nothing is posted.
#pragma once

#include <map>
#include <string>

#include "platform/platform.h"

typedef struct _NotifyNotification NotifyNotification;

namespace pendro::gtk {

class DesktopNotifications {
 public:
  DesktopNotifications() = default;
  // Main thread, once the program is ending: closes every notification still shown that carries
  // buttons, since no instance would answer them any more; the others stay on screen.
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Main thread. A notification with the identifier of one still shown replaces it.
  void post(const NotificationRequest& request);
  // Main thread: closes the notification still shown under this request identifier, if any.
  void withdraw(const std::string& request_id);
  // Main thread; responses are delivered on the main thread.
  void set_handler(NotificationHandler handler) { handler_ = std::move(handler); }

  // libnotify's callbacks (main thread).
  void on_action(NotifyNotification* notification, const char* action);
  void on_closed(NotifyNotification* notification);

 private:
  struct Shown {
    NotifyNotification* notification;  // one reference
    bool buttons;
  };

  // Lets go of a notification: no more signals from it, its reference dropped.
  void forget(std::map<std::string, Shown>::iterator it);

  NotificationHandler handler_;
  std::map<std::string, Shown> shown_;  // by request identifier
};

}  // namespace pendro::gtk
