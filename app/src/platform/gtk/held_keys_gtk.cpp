#include "platform/gtk/held_keys_gtk.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include <optional>

namespace pendro::gtk {
namespace {

// The keys down on the X server now; on Wayland the toolkit repeats keys itself, only while the
// window has the focus, so nothing can be held from before and nothing is asked.
std::optional<HeldKeys::Keycodes> keys_down_now(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (!GDK_IS_X11_DISPLAY(display)) return std::nullopt;
  char bits[32] = {};
  XQueryKeymap(GDK_DISPLAY_XDISPLAY(display), bits);
  HeldKeys::Keycodes down;
  for (unsigned code = 0; code < 256; ++code) {
    if (static_cast<unsigned char>(bits[code / 8]) & (1u << (code % 8))) down.insert(code);
  }
  return down;
}

gboolean on_focus_in(GtkWidget* widget, GdkEventFocus*, gpointer keys) {
  static_cast<HeldKeys*>(keys)->focus_in(keys_down_now(widget));
  return FALSE;
}

// Connected before the window's own handler: TRUE keeps the event from its accelerators and from
// the page.
gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  HeldKeys& keys = *static_cast<HeldKeys*>(data);
  const unsigned code = event->hardware_keycode;
  return (event->type == GDK_KEY_PRESS ? keys.drop_press(code) : keys.drop_release(code)) ? TRUE : FALSE;
}

}  // namespace

void drop_keys_held_before_focus(GtkWindow* window, HeldKeys& keys) {
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), &keys);
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), &keys);
  g_signal_connect(window, "key-release-event", G_CALLBACK(on_key), &keys);
}

}  // namespace pendro::gtk
