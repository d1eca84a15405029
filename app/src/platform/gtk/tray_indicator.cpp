#include "platform/gtk/tray_indicator.h"

#include "platform/gtk/desktop_session.h"

namespace pendro::gtk {
namespace {

// An AppIndicator whose class has no fallback: the library then makes no GtkStatusIcon.
GType indicator_without_fallback_type() {
  static const GType type = [] {
    GTypeQuery parent{};
    g_type_query(APP_INDICATOR_TYPE, &parent);
    return g_type_register_static_simple(
        APP_INDICATOR_TYPE, "PendroIndicatorWithoutFallback", parent.class_size,
        [](gpointer klass, gpointer) {
          auto* indicator_class = static_cast<AppIndicatorClass*>(klass);
          indicator_class->fallback = nullptr;
          indicator_class->unfallback = nullptr;
        },
        parent.instance_size, nullptr, GTypeFlags{});
  }();
  return type;
}

// Puts the folder in the default icon theme's search path, unless it is there already.
void add_icon_search_path(const char* dir) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (!theme || !dir) return;
  g_auto(GStrv) path = nullptr;
  gint count = 0;
  gtk_icon_theme_get_search_path(theme, &path, &count);
  for (gint i = 0; i < count; ++i) {
    if (g_strcmp0(path[i], dir) == 0) return;
  }
  gtk_icon_theme_append_search_path(theme, dir);
}

}  // namespace

AppIndicator* new_tray_indicator(const char* id, const char* icon_name, const char* icon_dir) {
  if (x11_display()) {
    // With no tray host the library looks for the icon folder in this search path before adding
    // it, in a loop that reads on past the end of the path's array while the folder is missing
    // (libayatana-appindicator 0.5.92; a crash under AddressSanitizer). Already there, it is
    // found within the array.
    add_icon_search_path(icon_dir);
    return app_indicator_new_with_path(id, icon_name, APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_dir);
  }
  // The same properties app_indicator_new_with_path sets; the category by its protocol name.
  return APP_INDICATOR(g_object_new(indicator_without_fallback_type(), "id", id, "category", "ApplicationStatus",
                                    "icon-name", icon_name, "icon-theme-path", icon_dir, nullptr));
}

}  // namespace pendro::gtk
