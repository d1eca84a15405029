// The tray item's AppIndicator, made so that it never falls back to a GtkStatusIcon where one
// cannot exist.
#pragma once

#include <libayatana-appindicator/app-indicator.h>

namespace pendro::gtk {

// Main thread, after GTK opened its display. Without a StatusNotifier watcher the library turns
// the item into a GtkStatusIcon, which only an X11 (XEmbed) tray can show: on any other display it
// has nothing to draw into and GTK logs criticals on every icon change. There the item simply
// waits for a watcher; the window stands in meanwhile. Null when the library refuses.
AppIndicator* new_tray_indicator(const char* id, const char* icon_name, const char* icon_dir);

}  // namespace pendro::gtk
