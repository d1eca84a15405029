// What kind of desktop session the program runs in, and its one session-bus connection.
#pragma once

#include <gio/gio.h>

namespace pendro::gtk {

// A Wayland session, even when the program itself talks to Xwayland: there the X server sees only
// the input given to X windows and grabs only keys pressed in them.
bool wayland_session();

// GTK's display is an X11 one (main thread, once GTK opened it): what XEmbed trays and key grabs need.
bool x11_display();

// The session bus, shared for the life of the process (GDBus connections are thread-safe), or
// null without one. Never unreferenced by the caller.
GDBusConnection* session_bus();

}  // namespace pendro::gtk
