#include "platform/gtk/gtk_shell.h"

#include <libayatana-appindicator/app-indicator.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "services/autostart.h"
#include "services/install_location.h"
#include "platform/child_process.h"
#include "bridge/dispatcher.h"
#include "platform/gtk/desktop_open.h"
#include "platform/gtk/desktop_session.h"
#include "platform/gtk/idle_dbus.h"
#include "platform/gtk/idle_x11.h"
#include "platform/gtk/main_thread.h"
#include "platform/gtk/page_bridge.h"
#include "platform/gtk/startup_trace.h"
#include "platform/gtk/tooltip_hold.h"
#include "platform/gtk/tray_indicator.h"
#include "shell/app_config.h"
#include "shell/page_zoom.h"
#include "shell/settings_text_scale.h"
#include "shell/window_manager_keys.h"
#include "background/menu_actions.h"

namespace pendro {

extern const unsigned char kTrayIconPng[];
extern const std::size_t kTrayIconPng_size;
extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPng_size;

namespace gtk {
namespace {

constexpr const char* kIdKey = "pendro-menu-id";
constexpr const char* kCheckedKey = "pendro-menu-checked";  // a check item's mark in the model

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShell*>(self)->close_window();
  return TRUE;
}

void on_tray_connection(AppIndicator*, gboolean connected, gpointer) {
  if (connected) startup_mark("tray-registered");
}

// For the start-up benchmark: the first frame drawn after each show.
gboolean on_window_drawn(GtkWidget*, cairo_t*, gpointer shown) {
  if (*static_cast<bool*>(shown)) startup_mark("popover-drawn");
  *static_cast<bool*>(shown) = false;
  return FALSE;
}

void on_window_allocated(GtkWidget*, GdkRectangle*, gpointer self) {
  static_cast<GtkShell*>(self)->measure_decorations();
}

void on_font_resolution(GObject*, GParamSpec*, gpointer self) { static_cast<GtkShell*>(self)->follow_text_scale(); }

// Mapped: the window manager's frame around it is known now, and counts in what must fit.
gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShell*>(self)->fit_compact();
  return FALSE;
}

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  static_cast<GtkShell*>(self)->remember_press(event);
  return FALSE;
}

void on_menu_item(GtkMenuItem* item, gpointer self) {
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    // A click toggles a check item by itself, which would tick a second project beside the
    // current one. The mark stays the model's: it moves with the menu the ticker builds once the
    // choice is carried out, and not at all when the page's confirmation is cancelled.
    const bool checked = g_object_get_data(G_OBJECT(item), kCheckedKey) != nullptr;
    GtkCheckMenuItem* check = GTK_CHECK_MENU_ITEM(item);
    if (gtk_check_menu_item_get_active(check) != checked) {
      g_signal_handlers_block_by_func(item, reinterpret_cast<gpointer>(on_menu_item), self);
      gtk_check_menu_item_set_active(check, checked);
      g_signal_handlers_unblock_by_func(item, reinterpret_cast<gpointer>(on_menu_item), self);
    }
  }
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kIdKey));
  if (id) static_cast<GtkShell*>(self)->on_menu_id(id);
}

// "ctrl+q" -> the key and modifiers GTK shows beside the label.
void show_accelerator(GtkWidget* item, const std::string& accel) {
  if (accel.empty()) return;
  std::string gtk_accel = "<Control>" + accel.substr(accel.rfind('+') + 1);
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(gtk_accel.c_str(), &key, &mods);
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(item)); label && GTK_IS_ACCEL_LABEL(label)) {
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, mods);
  }
}

GtkWidget* build_menu(const std::vector<MenuEntry>& entries, GtkShell* shell, GtkWidget** open_item) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuEntry& e : entries) {
    GtkWidget* item = nullptr;
    switch (e.kind) {
      case MenuEntryKind::separator:
        item = gtk_separator_menu_item_new();
        break;
      case MenuEntryKind::submenu:
        item = gtk_menu_item_new_with_label(e.label.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), build_menu(e.children, shell, open_item));
        break;
      case MenuEntryKind::check:
        item = gtk_check_menu_item_new_with_label(e.label.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), e.checked);
        if (e.checked) g_object_set_data(G_OBJECT(item), kCheckedKey, GINT_TO_POINTER(1));
        break;
      case MenuEntryKind::item:
        item = gtk_menu_item_new_with_label(e.label.c_str());
        show_accelerator(item, e.accelerator);
        break;
    }
    if (!e.id.empty()) {
      g_object_set_data_full(G_OBJECT(item), kIdKey, g_strdup(e.id.c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(on_menu_item), shell);
      if (e.id == "tray-open" && open_item) *open_item = item;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  return menu;
}

GdkPixbuf* pixbuf_from_png(const unsigned char* data, std::size_t size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GdkPixbuf* pixbuf = nullptr;
  if (loader && gdk_pixbuf_loader_write(loader, data, size, nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  }
  if (loader) g_object_unref(loader);
  return pixbuf;
}

void menu_action(GSimpleAction* action, GVariant*, gpointer self) {
  static_cast<GtkShell*>(self)->on_menu_id(g_action_get_name(G_ACTION(action)));
}

void editing_action(GSimpleAction* action, GVariant*, gpointer self) {
  struct Map {
    const char* action;
    const char* command;
  } static const map[] = {{"undo", WEBKIT_EDITING_COMMAND_UNDO},   {"redo", WEBKIT_EDITING_COMMAND_REDO},
                          {"cut", WEBKIT_EDITING_COMMAND_CUT},     {"copy", WEBKIT_EDITING_COMMAND_COPY},
                          {"paste", WEBKIT_EDITING_COMMAND_PASTE}, {"select-all", WEBKIT_EDITING_COMMAND_SELECT_ALL}};
  const std::string name = g_action_get_name(G_ACTION(action));
  auto* shell = static_cast<GtkShell*>(self);
  for (const Map& m : map) {
    if (name == m.action && shell->web_view()) {
      webkit_web_view_execute_editing_command(shell->web_view(), m.command);
    }
  }
}

GMenu* gmenu_from(const std::vector<MenuEntry>& entries) {
  GMenu* menu = g_menu_new();
  GMenu* section = g_menu_new();
  for (const MenuEntry& e : entries) {
    if (e.kind == MenuEntryKind::separator) {
      g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
    } else if (e.kind == MenuEntryKind::submenu) {
      GMenu* sub = gmenu_from(e.children);
      g_menu_append_submenu(section, e.label.c_str(), G_MENU_MODEL(sub));
      g_object_unref(sub);
    } else {
      g_menu_append(section, e.label.c_str(), ("app." + e.id).c_str());
    }
  }
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
  g_object_unref(section);
  return menu;
}

// The events for which the page shows another view.
bool changes_view(const std::string& event) {
  static constexpr std::string_view kViewEvents[] = {"pendro://open-settings",  "pendro://close-settings",
                                                     "pendro://open-tab",       "pendro://quit-requested",
                                                     "pendro://project-switch-requested"};
  return std::find(std::begin(kViewEvents), std::end(kViewEvents), event) != std::end(kViewEvents);
}

}  // namespace

GtkShell::GtkShell(GtkApplication* app, const AssetTable& assets) : app_(app), assets_(assets) {}

GtkShell::~GtkShell() {
  if (GtkSettings* settings = gtk_settings_get_default()) g_signal_handlers_disconnect_by_data(settings, this);
  if (GdkScreen* screen = gdk_screen_get_default()) g_signal_handlers_disconnect_by_data(screen, this);
  if (tray_menu_) g_object_unref(tray_menu_);
  if (indicator_) g_object_unref(indicator_);
}

std::optional<std::string> GtkShell::setup(Dispatcher& dispatcher) {
  dispatcher_gate_.open(dispatcher);
  page_ = std::make_unique<PageBridge>(*this, dispatcher_gate_, assets_);
  // The tray item first: it registers on the bus while WebKit starts its helper processes.
  create_tray();
  if (!indicator_) return std::string("icône de la barre de menus impossible à créer");
  create_window();
  page_->load_page();
  install_accelerators();
  x11_grabs_ = x11_key_grabs_possible();
  if (!x11_grabs_) portal_ = std::make_unique<PortalShortcuts>(session_bus());
  tray_host_ = std::make_unique<TrayHostWatch>([this](bool present) { on_tray_host(present); });
  return std::nullopt;
}

void GtkShell::on_tray_host(bool present) {
  startup_mark(present ? "tray-host" : "no-tray-host");
  window_mode_ = !present;
  if (!window_) return;
  const bool skip = present && app_config().window.skip_taskbar;
  gtk_window_set_skip_taskbar_hint(window_, skip);
  gtk_window_set_skip_pager_hint(window_, skip);
  // Nothing else would ever show it: no tray item can be clicked.
  if (!present) show_popover_on_main();
}

void GtkShell::close_window() {
  if (!window_mode_) {
    // Closing only hides: the program and the page's state live on behind the tray item.
    hide_popover();
    return;
  }
  on_menu_id("quit");
}

void GtkShell::create_window() {
  const WindowConfig& cfg = app_config().window;
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_application(window_, app_);
  gtk_window_set_title(window_, std::string(cfg.title).c_str());
  gtk_widget_set_name(GTK_WIDGET(window_), std::string(cfg.label).c_str());
  gtk_window_set_role(window_, std::string(cfg.label).c_str());
  gtk_window_set_skip_taskbar_hint(window_, cfg.skip_taskbar);
  gtk_window_set_skip_pager_hint(window_, cfg.skip_taskbar);
  gtk_window_set_decorated(window_, cfg.decorations);
  gtk_window_set_default_size(window_, cfg.width, cfg.height);
  if (GdkPixbuf* icon = pixbuf_from_png(kWindowIconPng, kWindowIconPng_size)) {
    gtk_window_set_icon(window_, icon);
    g_object_unref(icon);
  }
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  drop_keys_held_before_focus(window_, held_keys_);
  g_signal_connect_after(window_, "draw", G_CALLBACK(on_window_drawn), &draw_pending_);
  g_signal_connect_after(window_, "size-allocate", G_CALLBACK(on_window_allocated), this);

  GtkWidget* view = GTK_WIDGET(page_->create_view());
  web_view_ = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_press), this);
  hold_tooltips_after_presses(window_, view);
  gtk_container_add(GTK_CONTAINER(window_), view);
  gtk_widget_show(view);
  resizable_ = cfg.resizable;
  apply_fixed_size(cfg.width, cfg.height);
  // Realised now, shown only by the tray item or a second launch.
  gtk_widget_realize(GTK_WIDGET(window_));
  g_signal_connect_after(window_, "map-event", G_CALLBACK(on_mapped), this);
  // The web view zooms its page by the font resolution (GTK's gtk-xft-dpi, GDK_DPI_SCALE applied)
  // and follows its changes: the window follows them too.
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_signal_connect(settings, "notify::gtk-xft-dpi", G_CALLBACK(on_font_resolution), this);
  }
  if (GdkScreen* screen = gdk_screen_get_default()) {
    g_signal_connect(screen, "notify::resolution", G_CALLBACK(on_font_resolution), this);
  }
  follow_text_scale();
  fit_compact();
}

void GtkShell::follow_text_scale() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  const double before = zoom_.load();
  const double zoom = follow_page_zoom(before, gdk_screen_get_resolution(screen));
  if (zoom == before) return;
  zoom_.store(zoom);
  if (Dispatcher* dispatcher = dispatcher_gate_.get()) {
    try {
      const WindowConfig& popover = app_config().window;
      AppState& app = dispatcher->state();
      pendro::follow_text_scale(app.settings_frame, app.platform, {double(popover.width), double(popover.height)},
                                before, zoom);
    } catch (...) {
      // Called from GTK's signal handlers: the window keeps its size until it is opened again.
    }
  }
  if (window_) fit_compact();
}

void GtkShell::fit_compact() {
  Dispatcher* dispatcher = dispatcher_gate_.get();
  if (!window_ || (dispatcher && dispatcher->state().settings_frame.holds_window())) return;
  const WindowConfig& cfg = app_config().window;
  const Size view = compact_view_size({double(cfg.width), double(cfg.height)}, zoom_.load(), decorations_on_main(),
                                      work_area_on_main());
  const int width = std::max(1, static_cast<int>(view.width + 0.5));
  const int height = std::max(1, static_cast<int>(view.height + 0.5));
  if (width != requested_width_ || height != requested_height_) apply_fixed_size(width, height);
}

void GtkShell::apply_fixed_size(int width, int height) {
  requested_width_ = width;
  requested_height_ = height;
  apply_size_hints();
  gtk_window_resize(window_, width, height);
}

void GtkShell::apply_size_hints() {
  // GTK applies geometry hints to the window's whole surface: the page's limits get the room of
  // the decorations on top (gtk_window_resize counts without them).
  GdkGeometry hints{};
  int mask = 0;
  if (!resizable_) {
    hints.min_width = hints.max_width = requested_width_ + decoration_width_;
    hints.min_height = hints.max_height = requested_height_ + decoration_height_;
    mask = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
  } else if (min_size_) {
    const auto [width, height] = held_min_size();
    held_min_width_ = width;
    held_min_height_ = height;
    hints.min_width = width + decoration_width_;
    hints.min_height = height + decoration_height_;
    mask = GDK_HINT_MIN_SIZE;
  }
  gtk_window_set_geometry_hints(window_, nullptr, &hints, static_cast<GdkWindowHints>(mask));
}

std::pair<int, int> GtkShell::held_min_size() {
  // A minimum over the window's present size has the window manager grow the window to it at once,
  // and a larger size asked for with it (the settings following a text scale) is then lost: the
  // minimum holds from the moment the window is that large.
  int width = 0, height = 0;
  gtk_window_get_size(window_, &width, &height);
  return {std::min(static_cast<int>(min_size_->width), width), std::min(static_cast<int>(min_size_->height), height)};
}

void GtkShell::measure_decorations() {
  if (!window_ || !web_view_) return;
  if (resizable_ && min_size_ && held_min_size() != std::pair{held_min_width_, held_min_height_}) {
    defer_main([this] {
      if (resizable_ && min_size_) apply_size_hints();
    });
  }
  // Both from the same allocation: the window's covers its whole surface, the page's only itself.
  GtkAllocation outer, page;
  gtk_widget_get_allocation(GTK_WIDGET(window_), &outer);
  gtk_widget_get_allocation(GTK_WIDGET(web_view_), &page);
  const int width = std::max(0, outer.width - page.width), height = std::max(0, outer.height - page.height);
  if (width == decoration_width_ && height == decoration_height_) return;
  decoration_width_ = width;
  decoration_height_ = height;
  // Not inside the allocation itself (this runs in its handler): the new hints start a new one.
  // The size the user gave a resizable window stays.
  defer_main([this] { apply_size_hints(); });
}

void GtkShell::set_window_resizable(bool resizable) {
  run_on_main_and_wait([&] {
    if (!window_) return;
    // While resizable the user's size counts; otherwise the size asked for last, since GTK reports
    // a new size only once the X server confirmed it.
    if (resizable_) gtk_window_get_size(window_, &requested_width_, &requested_height_);
    resizable_ = resizable;
    apply_fixed_size(requested_width_, requested_height_);
  });
}

void GtkShell::fit_popover() {
  run_on_main_and_wait([this] { fit_compact(); });
}

void GtkShell::set_window_min_size(double width, double height) {
  run_on_main_and_wait([&] {
    min_size_.reset();
    if (width > 0 || height > 0) min_size_ = Size{width, height};
    if (!window_) return;
    apply_fixed_size(requested_width_, requested_height_);
  });
}

void GtkShell::create_tray() {
  // The indicator names its icon by file: the embedded image is written to the runtime folder.
  std::filesystem::path dir =
      std::filesystem::path(g_get_user_runtime_dir()) / std::string(app_config().identifier) / "icons";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  {
    std::ofstream out(dir / "pendro-tray.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(kTrayIconPng), static_cast<std::streamsize>(kTrayIconPng_size));
  }
  icon_dir_ = dir.string();
  indicator_ = new_tray_indicator("pendro", "pendro-tray", icon_dir_.c_str());
  if (!indicator_) return;
  g_signal_connect(indicator_, "connection-changed", G_CALLBACK(on_tray_connection), nullptr);
  app_indicator_set_title(indicator_, "Pendro");
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  install_tray_menu(TrayMenuModel{}, false);
}

void GtkShell::install_tray_menu(const TrayMenuModel& model, bool english) {
  GtkWidget* open_item = nullptr;
  GtkWidget* menu = build_menu(build_tray_menu_entries(model, english), this, &open_item);
  g_object_ref_sink(menu);
  app_indicator_set_secondary_activate_target(indicator_, nullptr);
  app_indicator_set_menu(indicator_, GTK_MENU(menu));
  // A middle click on the icon opens the popover: the closest a StatusNotifier host comes to the
  // left click, which it keeps for the menu.
  if (open_item) app_indicator_set_secondary_activate_target(indicator_, open_item);
  if (tray_menu_) g_object_unref(tray_menu_);
  tray_menu_ = menu;
}

PlatformError GtkShell::replace_tray_menu(const TrayMenuModel& model, bool english) {
  PlatformError error;
  run_on_main_and_wait([&] {
    if (indicator_) {
      install_tray_menu(model, english);
    } else {
      error = "pas d'icône dans la barre de menus";
    }
  });
  return error;
}

void GtkShell::set_menu_bar_title(const std::optional<std::string>& title) {
  run_on_main_and_wait([&] {
    // The guide sizes the label's room on hosts that reserve it: the widest title is "00:00:00".
    if (indicator_) app_indicator_set_label(indicator_, title ? title->c_str() : "", "00:00:00");
  });
}

void GtkShell::install_accelerators() {
  static const GActionEntry menu_actions[] = {
      {"open-settings", menu_action, nullptr, nullptr, nullptr, {}},
      {"close-window", menu_action, nullptr, nullptr, nullptr, {}},
      {"quit", menu_action, nullptr, nullptr, nullptr, {}},
      {"undo", editing_action, nullptr, nullptr, nullptr, {}},
      {"redo", editing_action, nullptr, nullptr, nullptr, {}},
      {"cut", editing_action, nullptr, nullptr, nullptr, {}},
      {"copy", editing_action, nullptr, nullptr, nullptr, {}},
      {"paste", editing_action, nullptr, nullptr, nullptr, {}},
      {"select-all", editing_action, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(app_), menu_actions, G_N_ELEMENTS(menu_actions), this);
  // The editing keys stay with the web view's own text fields; only the Pendro items take Ctrl.
  const char* settings_keys[] = {"<Control>comma", nullptr};
  const char* close_keys[] = {"<Control>w", nullptr};
  const char* quit_keys[] = {"<Control>q", nullptr};
  gtk_application_set_accels_for_action(app_, "app.open-settings", settings_keys);
  gtk_application_set_accels_for_action(app_, "app.close-window", close_keys);
  gtk_application_set_accels_for_action(app_, "app.quit", quit_keys);
  GMenu* bar = gmenu_from(build_app_menu_entries());
  gtk_application_set_menubar(app_, G_MENU_MODEL(bar));
  g_object_unref(bar);
}

void GtkShell::on_menu_id(const std::string& id) {
  Dispatcher* dispatcher = dispatcher_gate_.get();
  if (!dispatcher) return;
  AppState& app = dispatcher->state();
  MenuWindow window{[this] { hide_popover(); }, [&app] { return app.settings_frame.prepared(); }};
  try {
    on_menu_event(app, window, id);
  } catch (...) {
    // Called from GTK's signal handlers: no exception may cross into GTK; the click is lost.
  }
}

void GtkShell::remember_press(const GdkEventButton* event) {
  last_press_ = {static_cast<int>(event->button), static_cast<int>(event->x_root),
                 static_cast<int>(event->y_root), event->time};
}

void GtkShell::begin_window_drag() {
  if (!window_ || last_press_.button == 0) return;
  gtk_window_begin_move_drag(window_, last_press_.button, last_press_.x_root, last_press_.y_root,
                             last_press_.time);
}

void GtkShell::hide_popover() {
  if (on_main_thread()) {
    if (!window_) return;
    if (window_mode_) {
      gtk_window_iconify(window_);
    } else {
      gtk_widget_hide(GTK_WIDGET(window_));
    }
  } else {
    post_main([this] { hide_popover(); });
  }
}

// --- Platform -----------------------------------------------------------------------------------

void GtkShell::emit_event(const std::string& name, const nlohmann::json& payload) {
  post_main([this, name, payload] {
    // No input in the window comes with these: a tooltip showing would stay over the new view.
    if (web_view_ && changes_view(name)) hold_tooltips(GTK_WIDGET(web_view_));
    if (page_) page_->emit(name, payload);
  });
}

void GtkShell::set_window_background(Rgb color) {
  auto apply = [this, color] {
    if (!web_view_) return;
    GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0};
    webkit_web_view_set_background_color(web_view_, &rgba);
  };
  if (on_main_thread()) {
    apply();
  } else {
    post_main(apply);
  }
}

void GtkShell::show_popover() { post_main([this] { show_popover_on_main(); }); }

void GtkShell::show_popover_on_main() {
  if (!window_) return;
  // The StatusNotifier protocol tells an item nothing of where its icon stands, so there is no
  // rectangle to place the popover under: it opens where it stood (placed by the window manager
  // the first time).
  startup_mark("popover-shown");
  fit_compact();
  draw_pending_ = true;
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present_with_time(window_, gtk_get_current_event_time());
}

FrameInsets GtkShell::decorations_on_main() {
  FrameInsets insets;
  GdkWindow* gdk = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  if (!gdk || !web_view_) return insets;
  // The frame the window manager draws (X11: its _NET_FRAME_EXTENTS; Wayland: the surface itself)
  // around the window's own surface, then what the toolkit draws inside that surface around the
  // page (a client-side title bar, shadows). Neither reads the page's allocation, which lags a
  // resize until the next layout: just mapped, it may still hold the size before.
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  int origin_x = 0, origin_y = 0, page_x = 0, page_y = 0;
  gdk_window_get_origin(gdk, &origin_x, &origin_y);
  gtk_widget_translate_coordinates(GTK_WIDGET(web_view_), GTK_WIDGET(window_), 0, 0, &page_x, &page_y);
  const int left = origin_x - frame.x, top = origin_y - frame.y;
  const int right = frame.width - left - gdk_window_get_width(gdk);
  const int bottom = frame.height - top - gdk_window_get_height(gdk);
  insets.left = std::max(0, left + page_x);
  insets.top = std::max(0, top + page_y);
  insets.right = std::max(0, right + decoration_width_ - page_x);
  insets.bottom = std::max(0, bottom + decoration_height_ - page_y);
  return insets;
}

std::optional<Frame> GtkShell::window_frame() {
  std::optional<Frame> frame;
  run_on_main_and_wait([&] {
    if (!window_ || !gtk_widget_get_realized(GTK_WIDGET(window_))) return;
    int x = 0, y = 0, w = 0, h = 0;
    // The frame's top left corner (the default gravity), and the page's size.
    gtk_window_get_position(window_, &x, &y);
    gtk_window_get_size(window_, &w, &h);
    const Size outer = frame_size_for({double(w), double(h)}, decorations_on_main());
    frame = Frame{double(x), double(y), outer.width, outer.height};
  });
  return frame;
}

FrameInsets GtkShell::window_decorations() {
  FrameInsets insets;
  run_on_main_and_wait([&] { insets = decorations_on_main(); });
  return insets;
}

std::optional<Frame> GtkShell::work_area_on_main() {
  if (!window_) return std::nullopt;
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return Frame{double(area.x), double(area.y), double(area.width), double(area.height)};
}

std::optional<Frame> GtkShell::screen_visible_frame() {
  std::optional<Frame> frame;
  run_on_main_and_wait([&] { frame = work_area_on_main(); });
  return frame;
}

void GtkShell::set_window_frame(const Frame& frame) {
  run_on_main_and_wait([&] {
    if (!window_) return;
    const Frame page = page_of(frame, decorations_on_main());
    const int w = std::max(1, static_cast<int>(page.width + 0.5));
    const int h = std::max(1, static_cast<int>(page.height + 0.5));
    apply_fixed_size(w, h);
    gtk_window_move(window_, static_cast<int>(frame.x + 0.5), static_cast<int>(frame.y + 0.5));
  });
}

void GtkShell::post_to_main(std::function<void()> work) { post_main(std::move(work)); }

void GtkShell::run_on_main_and_wait(std::function<void()> work) { run_main_and_wait(std::move(work)); }

void GtkShell::request_notification_authorization() {}

void GtkShell::request_exit(int status) {
  if (exit_requested_.exchange(true)) return;  // the first request wins
  exit_status_ = status;
  if (!loop_running_) std::exit(status);
  post_main([this] { g_application_quit(G_APPLICATION(app_)); });
}

void GtkShell::set_end_signal_handler(EndSignalHandler handler) {
  run_main_and_wait([&] { end_signals_ = handler ? std::make_unique<EndSignals>(std::move(handler)) : nullptr; });
}

void GtkShell::request_restart() {
  restart_requested_ = true;
  request_exit(0);
}

std::filesystem::path GtkShell::own_exe_path(std::string& error) { return current_exe_path(error); }

ChildResult GtkShell::run_child(const std::vector<std::string>& argv) { return children().run(argv); }

XdgAutostart GtkShell::autostart() {
  std::string error;
  // A copy run from an update's staging folder writes the entry for its install folder, where its
  // way back puts it.
  return XdgAutostart(XdgAutostart::default_folder(), home_program(own_exe_path(error)));
}

bool GtkShell::launch_at_login_enabled() { return autostart().enabled(); }

void GtkShell::follow_launch_at_login(const std::vector<std::filesystem::path>& temporary_roots) {
  std::string error;
  std::filesystem::path exe = own_exe_path(error);
  if (exe.empty() || !runs_from_installed_copy(exe, temporary_roots)) return;
  // A failure leaves the entry as it was: the switch still reads it, and may set it again.
  XdgAutostart(XdgAutostart::default_folder(), home_program(exe)).follow_program();
}

PlatformError GtkShell::set_launch_at_login(bool enabled) {
  std::string error;
  if (enabled && own_exe_path(error).empty()) return error;
  return autostart().set_enabled(enabled);
}

PlatformError GtkShell::launch_at_login_refusal() {
  std::string error;
  const std::filesystem::path exe = own_exe_path(error);
  if (exe.empty()) return std::nullopt;  // set_launch_at_login says why
  return autostart_unlaunchable(home_program(exe));
}

std::optional<std::filesystem::path> GtkShell::launch_at_login_in_the_way() { return autostart().in_the_way(); }

PlatformError GtkShell::copy_to_clipboard(const std::string& text) {
  run_on_main_and_wait([&] {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
    gtk_clipboard_store(clipboard);
  });
  return std::nullopt;
}

PlatformError GtkShell::open_link(const std::string& url) { return open_address(url); }

// On the command's own thread, never the main one: a file manager may take up to its timeout to
// answer ShowItems.
PlatformError GtkShell::reveal_file(const std::filesystem::path& path) { return show_file(session_bus(), path); }

void GtkShell::post_notification(const NotificationRequest& request) {
  post_main([this, request] { notifications_.post(request); });
}

void GtkShell::withdraw_notification(const std::string& request_id) {
  post_main([this, request_id] { notifications_.withdraw(request_id); });
}

void GtkShell::set_notification_handler(NotificationHandler handler) {
  // Its handler reaches the dispatcher's state, as a menu item does: through the same gate.
  NotificationHandler gated;
  if (handler) {
    gated = [this, handler = std::move(handler)](const std::string& request_id, const std::string& action_id) {
      if (dispatcher_gate_.get()) handler(request_id, action_id);
    };
  }
  run_main_and_wait([&] { notifications_.set_handler(std::move(gated)); });
}

PlatformError GtkShell::register_global_shortcut(std::uint32_t shortcut_id, const std::string& accelerator) {
  // The portal waits for its answers off the main thread; key grabs are made on it.
  if (portal_) return portal_->bind(shortcut_id, accelerator);
  PlatformError error;
  run_main_and_wait([&] { error = shortcuts_.bind(shortcut_id, accelerator); });
  return error;
}

PlatformError GtkShell::unregister_global_shortcut(std::uint32_t shortcut_id, const std::string& accelerator) {
  if (portal_) return portal_->unbind(shortcut_id, accelerator);
  PlatformError error;
  run_main_and_wait([&] { error = shortcuts_.unbind(shortcut_id, accelerator); });
  return error;
}

void GtkShell::set_shortcut_handler(ShortcutHandler handler) {
  run_main_and_wait([&] {
    if (portal_) portal_->set_handler(handler);
    shortcuts_.set_handler(std::move(handler));
  });
}

bool GtkShell::global_shortcuts_available() { return x11_grabs_ || (portal_ && portal_->offered()); }

std::optional<SuperKey> GtkShell::super_key_kept_by_desktop() {
  // Only X11 grabs compete with the window manager's own; through the portal the desktop itself
  // delivers the chord.
  if (!x11_grabs_) return std::nullopt;
  std::optional<SuperKey> kept;
  run_main_and_wait([&] {
    std::string window_manager = x11_window_manager_name().value_or("");
    std::optional<std::string> overlay_key;
    if (reads_mutter_overlay_key(window_manager)) overlay_key = desktop_setting_text("org.gnome.mutter", "overlay-key");
    kept = super_key_kept_by_window_manager(window_manager, overlay_key);
  });
  return kept;
}

double GtkShell::idle_seconds() {
  if (auto seconds = x11_idle_seconds()) return *seconds;
  return dbus_idle_seconds(session_bus()).value_or(0);
}

}  // namespace gtk
}  // namespace pendro
