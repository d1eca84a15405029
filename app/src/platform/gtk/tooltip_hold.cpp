#include "platform/gtk/tooltip_hold.h"

#include <cmath>
#include <memory>

namespace pendro::gtk {

namespace {

constexpr const char* kHoldKey = "pendro-tooltip-hold";

struct TooltipHold {
  bool held = false;
  // Where the pointer was at the press, in root coordinates.
  double x = 0;
  double y = 0;
};

TooltipHold& hold_of(gpointer data) { return *static_cast<TooltipHold*>(data); }

TooltipHold* hold_on(GtkWidget* view) { return static_cast<TooltipHold*>(g_object_get_data(G_OBJECT(view), kHoldKey)); }

// False when the display has no pointer (a compositor without a seat): there are no tooltips then.
bool hold_at_pointer(GtkWidget* view, TooltipHold& hold) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  gdk_device_get_position_double(pointer, nullptr, &hold.x, &hold.y);
  hold.held = true;
  return true;
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
  TooltipHold& hold = hold_of(data);
  hold.held = true;
  hold.x = event->x_root;
  hold.y = event->y_root;
  return FALSE;
}

gboolean on_key(GtkWidget* window, GdkEventKey*, gpointer view) {
  if (TooltipHold* hold = hold_on(GTK_WIDGET(view))) hold_at_pointer(window, *hold);
  return FALSE;
}

gboolean on_motion(GtkWidget* view, GdkEventMotion* event, gpointer data) {
  TooltipHold& hold = hold_of(data);
  if (!hold.held) return FALSE;
  int threshold = 8;
  g_object_get(gtk_widget_get_settings(view), "gtk-dnd-drag-threshold", &threshold, nullptr);
  if (std::hypot(event->x_root - hold.x, event->y_root - hold.y) > threshold) hold.held = false;
  return FALSE;
}

gboolean on_query(GtkWidget* view, gint, gint, gboolean, GtkTooltip*, gpointer data) {
  if (!hold_of(data).held) return FALSE;
  // Before WebKit's own handler, which would answer with the text it read before the press.
  g_signal_stop_emission_by_name(view, "query-tooltip");
  return FALSE;
}

}  // namespace

void hold_tooltips_after_presses(GtkWindow* window, GtkWidget* view) {
  auto hold = std::make_unique<TooltipHold>();
  gpointer data = hold.get();
  // Freed with the view; the window's handler, given the view, goes with it.
  g_object_set_data_full(G_OBJECT(view), kHoldKey, hold.release(),
                         [](gpointer p) { delete static_cast<TooltipHold*>(p); });
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button), data);
  // On the window, before it runs its accelerators (Ctrl+Q asks the quit question).
  g_signal_connect_object(window, "key-press-event", G_CALLBACK(on_key), view, GConnectFlags{});
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), data);
  g_signal_connect(view, "query-tooltip", G_CALLBACK(on_query), data);
}

void hold_tooltips(GtkWidget* view) {
  TooltipHold* hold = hold_on(view);
  if (!hold || !hold_at_pointer(view, *hold)) return;
  // Asked again now, GTK finds no tooltip to show and takes down the one showing.
  gtk_widget_trigger_tooltip_query(view);
}

}  // namespace pendro::gtk
