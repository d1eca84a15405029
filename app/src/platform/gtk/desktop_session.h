// What kind of desktop session the program runs in, and its one session-bus connection.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

namespace pendro::gtk {

// A Wayland session, even when the program itself talks to Xwayland: there the X server sees only
// the input given to X windows and grabs only keys pressed in them.
bool wayland_session();

// GTK's display is an X11 one (main thread, once GTK opened it): what XEmbed trays and key grabs need.
bool x11_display();

// The name the X11 window manager gives itself on the root window (EWMH's check window), or none
// without an X11 display or a window manager that says it. Main thread.
std::optional<std::string> x11_window_manager_name();

// A text setting of the desktop's GSettings, or none when its schema or key is not installed (a
// missing schema would otherwise abort the program). Main thread, so that the settings backend
// follows changes made by other programs.
std::optional<std::string> desktop_setting_text(const char* schema, const char* key);

// The session bus, shared for the life of the process (GDBus connections are thread-safe), or
// null without one. Never unreferenced by the caller.
GDBusConnection* session_bus();

}  // namespace pendro::gtk
