#include "platform/gtk/idle_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cmath>
#include <mutex>

#include "platform/gtk/desktop_session.h"

namespace pendro::gtk {
namespace {

// A connection of our own, so that the ticker never shares GTK's display across threads; it
// stays open for the life of the process.
struct IdleConnection {
  std::mutex mutex;
  bool tried = false;
  Display* display = nullptr;
  XScreenSaverInfo* info = nullptr;
};

IdleConnection& connection() {
  static IdleConnection* c = new IdleConnection();
  return *c;
}

}  // namespace

std::optional<double> x11_idle_seconds() {
  // Under Wayland the X server (Xwayland) sees only the input given to X windows: its idle time
  // would grow while the user works elsewhere, so it is not asked at all.
  if (wayland_session()) return std::nullopt;
  IdleConnection& c = connection();
  std::lock_guard lock(c.mutex);
  if (!c.tried) {
    c.tried = true;
    c.display = XOpenDisplay(nullptr);
    int event_base = 0, error_base = 0;
    if (c.display && XScreenSaverQueryExtension(c.display, &event_base, &error_base)) {
      c.info = XScreenSaverAllocInfo();
    }
  }
  if (!c.display || !c.info) return std::nullopt;
  if (!XScreenSaverQueryInfo(c.display, DefaultRootWindow(c.display), c.info)) return std::nan("");
  return static_cast<double>(c.info->idle) / 1000.0;
}

}  // namespace pendro::gtk
