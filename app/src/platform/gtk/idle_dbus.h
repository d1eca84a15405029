// The time since the user's last input, from the desktop's own idle service on the session bus:
// GNOME's Mutter idle monitor, else the screen saver service of KDE and other desktops. Used where
// the X server cannot tell (Wayland sessions).
#pragma once

#include <gio/gio.h>

#include <optional>

namespace pendro::gtk {

// Seconds since the last input from the first service that answers on `bus`; none when neither
// answers. Any thread (blocking, with a short timeout).
std::optional<double> dbus_idle_seconds(GDBusConnection* bus);

}  // namespace pendro::gtk
