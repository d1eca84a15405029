// System-wide shortcuts through the XDG desktop portal's GlobalShortcuts interface, for Wayland
// sessions where no program may grab keys itself. Each shortcut gets a portal session of its own,
// so that releasing one (closing its session) leaves the others bound: the chord's second keys
// come and go while Super+K stays.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/platform.h"

namespace pendro::gtk {

// The portal's trigger notation for a GTK accelerator: "<Super>k" -> "LOGO+k", "Escape" -> "Escape".
std::string portal_trigger(const std::string& accelerator);

class PortalShortcuts {
 public:
  // Main thread: presses are delivered there. `bus` outlives this object.
  explicit PortalShortcuts(GDBusConnection* bus);
  ~PortalShortcuts();
  PortalShortcuts(const PortalShortcuts&) = delete;
  PortalShortcuts& operator=(const PortalShortcuts&) = delete;

  // Whether the session's portal offers the interface; asked once (any thread, blocking).
  bool offered();

  // Any thread but the main one: they wait for the portal's answers (which may wait for the user,
  // who is asked once to accept a new shortcut).
  PlatformError bind(std::uint32_t shortcut_id, const std::string& accelerator);
  PlatformError unbind(std::uint32_t shortcut_id, const std::string& accelerator);
  // Main thread.
  void set_handler(ShortcutHandler handler);

  // The portal's Activated signal (main thread).
  void activated(const std::string& session);

 private:
  GDBusConnection* bus_;
  guint activated_signal_ = 0;
  std::once_flag offered_once_;
  bool offered_ = false;
  std::mutex mutex_;
  ShortcutHandler handler_;
  struct Bound {
    std::string session;
    std::uint32_t shortcut_id;
  };
  std::map<std::string, Bound> bound_;  // accelerator -> its session
  unsigned next_token_ = 0;
};

}  // namespace pendro::gtk
