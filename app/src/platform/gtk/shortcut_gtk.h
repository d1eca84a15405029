// System-wide shortcuts through keybinder (X11 key grabs). In a Wayland session Xwayland sees only
// the keys pressed in X windows, so grabs are not tried there (the portal serves instead).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/platform.h"

namespace pendro::gtk {

// Main thread: an X11 display in an X11 session, where keybinder's grabs see every key.
bool x11_key_grabs_possible();

class GlobalShortcuts {
 public:
  GlobalShortcuts() = default;
  ~GlobalShortcuts();
  GlobalShortcuts(const GlobalShortcuts&) = delete;
  GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;

  // Main thread. `accelerator` in GTK's notation ("<Super>k", "Escape").
  PlatformError bind(std::uint32_t shortcut_id, const std::string& accelerator);
  PlatformError unbind(std::uint32_t shortcut_id, const std::string& accelerator);
  // Presses are delivered on the main thread.
  void set_handler(ShortcutHandler handler) { handler_ = std::move(handler); }

  void pressed(std::uint32_t shortcut_id) const;

 private:
  ShortcutHandler handler_;
  std::map<std::string, std::uint32_t> bound_;  // accelerator -> identifier
};

}  // namespace pendro::gtk
