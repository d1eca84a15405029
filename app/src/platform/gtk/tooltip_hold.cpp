#include "platform/gtk/tooltip_hold.h"

#include <cmath>
#include <memory>

namespace pendro::gtk {

namespace {

struct TooltipHold {
  bool held = false;
  // Where the pointer was at the press, in root coordinates.
  double x = 0;
  double y = 0;
};

TooltipHold& hold_of(gpointer data) { return *static_cast<TooltipHold*>(data); }

void hold_at_pointer(GtkWidget* view, TooltipHold& hold) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  gdk_device_get_position_double(pointer, nullptr, &hold.x, &hold.y);
  hold.held = true;
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
  TooltipHold& hold = hold_of(data);
  hold.held = true;
  hold.x = event->x_root;
  hold.y = event->y_root;
  return FALSE;
}

gboolean on_key(GtkWidget* view, GdkEventKey*, gpointer data) {
  hold_at_pointer(view, hold_of(data));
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

void hold_tooltips_after_presses(GtkWidget* view) {
  auto hold = std::make_unique<TooltipHold>();
  gpointer data = hold.get();
  // Freed with the view.
  g_object_set_data_full(G_OBJECT(view), "pendro-tooltip-hold", hold.release(),
                         [](gpointer p) { delete static_cast<TooltipHold*>(p); });
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button), data);
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key), data);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), data);
  g_signal_connect(view, "query-tooltip", G_CALLBACK(on_query), data);
}

}  // namespace pendro::gtk
