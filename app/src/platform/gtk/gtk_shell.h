// The desktop on Linux: one GTK window holding the web view, the tray item with its menu, the
// application's accelerators, and the Platform that the bridge, the menus and (later) the ticker
// talk to. Everything here that touches GTK runs on the main thread; the Platform methods may be
// called from any thread and post themselves there.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "bridge/dispatcher_gate.h"
#include "platform/gtk/end_signals_gtk.h"
#include "platform/gtk/held_keys_gtk.h"
#include "platform/gtk/notifications_gtk.h"
#include "platform/gtk/portal_shortcuts.h"
#include "platform/gtk/shortcut_gtk.h"
#include "platform/gtk/tray_host_watch.h"
#include "platform/platform.h"
#include "shell/assets.h"
#include "background/tray_menu_model.h"
#include "shell/window_frames.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _AppIndicator AppIndicator;

namespace pendro {

class Dispatcher;
class XdgAutostart;

namespace gtk {

class PageBridge;

class GtkShell final : public Platform {
 public:
  GtkShell(GtkApplication* app, const AssetTable& assets);
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Main thread, once, before the loop delivers events: the window "popover" (hidden), its web view
  // on the embedded page, the tray item with its first menu (French, idle, no projects) and the
  // application's accelerators. Returns the failure's description, if any.
  std::optional<std::string> setup(Dispatcher& dispatcher);
  // The way every page message, menu item, notification button and text-scale change takes to the
  // dispatcher; the program's end closes it before the dispatcher goes.
  DispatcherGate& dispatcher_gate() { return dispatcher_gate_; }

  // --- Platform ---------------------------------------------------------------------------------
  void emit_event(const std::string& name, const nlohmann::json& payload) override;
  void set_window_background(Rgb color) override;
  void show_popover() override;
  std::optional<Frame> window_frame() override;
  FrameInsets window_decorations() override;
  double page_zoom() override { return zoom_.load(); }
  std::optional<Frame> screen_visible_frame() override;
  void set_window_frame(const Frame& frame) override;
  // While not resizable the window keeps exactly the size it was last given.
  void set_window_resizable(bool resizable) override;
  void set_window_min_size(double width, double height) override;
  void fit_popover() override;
  void post_to_main(std::function<void()> work) override;
  void run_on_main_and_wait(std::function<void()> work) override;
  void request_notification_authorization() override;
  void request_exit(int status) override;
  void set_end_signal_handler(EndSignalHandler handler) override;
  std::filesystem::path own_exe_path(std::string& error) override;
  ChildResult run_child(const std::vector<std::string>& argv) override;
  bool launch_at_login_enabled() override;
  PlatformError set_launch_at_login(bool enabled) override;
  PlatformError launch_at_login_refusal() override;
  std::optional<std::filesystem::path> launch_at_login_in_the_way() override;
  PlatformError copy_to_clipboard(const std::string& text) override;
  PlatformError open_link(const std::string& url) override;
  PlatformError reveal_file(const std::filesystem::path& path) override;

  // The tray item: its menu and the text beside its icon, applied on the main thread.
  void set_menu_bar_title(const std::optional<std::string>& title) override;
  PlatformError replace_tray_menu(const TrayMenuModel& model, bool english) override;

  // Notifications through the desktop's notification service; Super+K through X11 key grabs, or
  // the desktop portal in a Wayland session; the idle time from the XScreenSaver extension, or
  // the desktop's idle service where the X server cannot tell.
  void post_notification(const NotificationRequest& request) override;
  void withdraw_notification(const std::string& request_id) override;
  void set_notification_handler(NotificationHandler handler) override;
  PlatformError register_global_shortcut(std::uint32_t shortcut_id, const std::string& accelerator) override;
  PlatformError unregister_global_shortcut(std::uint32_t shortcut_id, const std::string& accelerator) override;
  void set_shortcut_handler(ShortcutHandler handler) override;
  bool global_shortcuts_available() override;
  std::optional<SuperKey> super_key_kept_by_desktop() override;
  double idle_seconds() override;

  // --- Window (main thread) ----------------------------------------------------------------------
  // Puts the window away: hidden while the tray item can bring it back, minimized otherwise.
  void hide_popover();
  // The window's close button: hides the popover; without a tray host, quits as a normal window
  // would (through the quit question when a lot runs).
  void close_window();
  // Whether a StatusNotifier host shows the tray item. Without one the popover is a normal window
  // with a taskbar entry, shown at once; when a host appears the tray takes over again.
  void on_tray_host(bool present);
  void begin_window_drag();

  // Leaves the loop like an exit with status 0; the program then starts itself again.
  void request_restart();
  bool restart_requested() const { return restart_requested_.load(); }

  // At start: launch at login, when on, goes on starting this copy of the program rather than the
  // one it was switched on from (Pendro installed anew in another folder). Left alone when this
  // copy is not installed (a build folder, or one in `temporary_roots`, about to go).
  void follow_launch_at_login(const std::vector<std::filesystem::path>& temporary_roots);

  // The exit status asked for, once the loop ended.
  int exit_status() const { return exit_status_.load(); }
  bool exit_requested() const { return exit_requested_.load(); }
  // The loop runs: exits can be posted to it.
  void set_loop_running(bool running) { loop_running_ = running; }

  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }

  // Remembers the web view's last button press: a drag begins from it (main thread).
  void remember_press(const GdkEventButton* event);

  // Menu clicks from both menus (main thread).
  void on_menu_id(const std::string& id);

  // After each allocation of the window: the room its own decorations take (main thread).
  void measure_decorations();

  // The desktop's font resolution was read again: the web view's zoom may follow it (main thread).
  void follow_text_scale();
  // The popover's size: its page size at the web view's zoom, within the work area; left alone
  // while a settings frame is prepared, which sizes the window itself (main thread).
  void fit_compact();

 private:
  void create_window();
  void create_tray();
  void install_accelerators();
  void install_tray_menu(const TrayMenuModel& model, bool english);
  void show_popover_on_main();
  void apply_fixed_size(int width, int height);
  void apply_size_hints();
  std::pair<int, int> held_min_size();
  FrameInsets decorations_on_main();
  std::optional<Frame> work_area_on_main();
  XdgAutostart autostart();

  GtkApplication* app_;
  const AssetTable& assets_;
  DispatcherGate dispatcher_gate_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* tray_menu_ = nullptr;
  std::unique_ptr<PageBridge> page_;
  std::unique_ptr<TrayHostWatch> tray_host_;
  // Keys down since before the window had the focus (main thread).
  HeldKeys held_keys_;
  // No tray host: the popover is a normal window (main thread).
  bool window_mode_ = false;
  // Shown and not drawn yet (main thread; for the start-up trace).
  bool draw_pending_ = false;
  // Touched on the main thread only.
  DesktopNotifications notifications_;
  GlobalShortcuts shortcuts_;
  // Set at setup: X11 key grabs work here; else the portal, when it offers the interface.
  bool x11_grabs_ = false;
  std::unique_ptr<PortalShortcuts> portal_;
  // SIGTERM, SIGINT and SIGHUP, once the program listens to them (main thread).
  std::unique_ptr<EndSignals> end_signals_;
  bool resizable_ = false;
  int requested_width_ = 0, requested_height_ = 0;
  // What the window's surface holds besides the page: client-side title bar and shadows (Wayland),
  // none where the window manager draws the frame (main thread).
  int decoration_width_ = 0, decoration_height_ = 0;
  std::optional<Size> min_size_;
  // The minimum given to the window manager: min_size_, held down to the window's present size.
  int held_min_width_ = 0, held_min_height_ = 0;
  // Window pixels per page pixel, as the web view zooms (written on the main thread).
  std::atomic<double> zoom_{1};
  std::string icon_dir_;
  std::atomic<bool> exit_requested_{false};
  std::atomic<int> exit_status_{0};
  std::atomic<bool> loop_running_{false};
  std::atomic<bool> restart_requested_{false};
  struct DragStart {
    int button = 0;
    int x_root = 0, y_root = 0;
    guint32 time = 0;
  } last_press_;
};

}  // namespace gtk
}  // namespace pendro
