#include "platform/gtk/desktop_session.h"

#include <cstdlib>
#include <string_view>

namespace pendro::gtk {

bool wayland_session() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return (display && *display) || (type && std::string_view(type) == "wayland");
}

GDBusConnection* session_bus() {
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

}  // namespace pendro::gtk
