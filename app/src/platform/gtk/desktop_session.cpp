/*
 * Answers questions about the running desktop session. It reads environment variables for Wayland,
 * GDK for an X11 display, and the EWMH check window for the X11 window manager's name. It also
 * reads GSettings text values after checking that the schema and key exist, and keeps one
 * session-bus connection for the whole process.
 */
#include "platform/gtk/desktop_session.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

#include <cstdlib>
#include <memory>
#include <string_view>

namespace pendro::gtk {

bool wayland_session() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  // A non-empty WAYLAND_DISPLAY is enough; otherwise XDG_SESSION_TYPE must read exactly "wayland".
  return (display && *display) || (type && std::string_view(type) == "wayland");
}

bool x11_display() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  // False before GTK has opened a default display.
  return display && GDK_IS_X11_DISPLAY(display);
#else
  return false;
#endif
}

#ifdef GDK_WINDOWING_X11
namespace {

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreeDeleter>;

struct Property {
  XData data;
  int format = 0;
  unsigned long items = 0;
};

// One property of `window` of the given type; none when it is missing, of another type, or the
// window is gone (the X error is trapped, never fatal).
std::optional<Property> window_property(GdkDisplay* display, Window window, const char* name, Atom type) {
  Atom actual_type = None;
  Property property;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  // The trap turns an X error, such as a window that is gone, into a non-zero pop result instead
  // of ending the program.
  gdk_x11_display_error_trap_push(display);
  // Asks for up to 1024 32-bit units from offset 0 without deleting the property; a longer value
  // is cut short.
  int status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), window, gdk_x11_get_xatom_by_name_for_display(display, name),
                                  0, 1024, False, type, &actual_type, &property.format, &property.items, &after, &raw);
  bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  // The buffer is taken into the XFree deleter before any check, so it is freed on every path.
  property.data.reset(raw);
  if (failed || status != Success || !property.data || actual_type != type) return std::nullopt;
  return property;
}

std::optional<Window> check_window(GdkDisplay* display, Window window) {
  auto property = window_property(display, window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // The check property must be one window id in 32-bit format; anything else counts as no window
  // manager.
  if (!property || property->format != 32 || property->items < 1) return std::nullopt;
  // Xlib hands 32-bit items as longs.
  return static_cast<Window>(*reinterpret_cast<const unsigned long*>(property->data.get()));
}

}  // namespace
#endif

std::optional<std::string> x11_window_manager_name() {
#ifdef GDK_WINDOWING_X11
  if (!x11_display()) return std::nullopt;
  GdkDisplay* display = gdk_display_get_default();
  Window root = DefaultRootWindow(GDK_DISPLAY_XDISPLAY(display));
  // The check window names itself too while its window manager runs: one left by a window
  // manager that has gone (or the root's stale property) says nothing.
  auto check = check_window(display, root);
  // Either lookup failing, or the second one naming a different window, gives none.
  if (!check || check_window(display, *check) != check) return std::nullopt;
  auto name = window_property(display, *check, "_NET_WM_NAME", gdk_x11_get_xatom_by_name_for_display(display, "UTF8_STRING"));
  if (!name || name->format != 8) return std::nullopt;
  // For format 8, items counts bytes, so the name is copied by length rather than up to a NUL.
  return std::string(reinterpret_cast<const char*>(name->data.get()), name->items);
#else
  return std::nullopt;
#endif
}

std::optional<std::string> desktop_setting_text(const char* schema_id, const char* key) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return std::nullopt;
  // The recursive lookup searches the default source and its parent sources.
  g_autoptr(GSettingsSchema) schema = g_settings_schema_source_lookup(source, schema_id, TRUE);
  if (!schema || !g_settings_schema_has_key(schema, key)) return std::nullopt;
  g_autoptr(GSettingsSchemaKey) schema_key = g_settings_schema_get_key(schema, key);
  // g_settings_get_string accepts only string keys, so a key of any other type gives none.
  if (!g_variant_type_equal(g_settings_schema_key_get_value_type(schema_key), G_VARIANT_TYPE_STRING)) {
    return std::nullopt;
  }
  g_autoptr(GSettings) settings = g_settings_new_full(schema, nullptr, nullptr);
  g_autofree gchar* value = g_settings_get_string(settings, key);
  return std::string(value);
}

GDBusConnection* session_bus() {
  // A function-local static, so the connection is set up once, on the first call, even across
  // threads. A failure leaves it null for good, and the reference is never released.
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

}  // namespace pendro::gtk
