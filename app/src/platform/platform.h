// Everything the bridge, the ticker and the tray need of the desktop, behind one interface.
// The GTK program implements it (platform/gtk), tests use the recording fake (platform/fake).
//
// Threads: unless a method says "main thread", it may be called from any thread (command pool
// threads, the ticker, action threads); the implementation posts to the main thread itself where
// the toolkit needs it. Methods added later get a default body so that the fake keeps compiling.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pendro {

struct TrayMenuModel;  // shell/tray_menu_model.h
class ChildRuns;       // platform/child_process.h

// Nothing on success, else a printable description of the failure.
using PlatformError = std::optional<std::string>;

// The descriptions the desktop gives in Pendro's own words when nothing can open a link or a
// folder, so that a refusal can name the situation for the page to word; any other description
// is the system's own.
inline constexpr std::string_view kNoLinkApp = "aucun navigateur n'est choisi pour ouvrir les liens";
inline constexpr std::string_view kNoFolderApp = "aucune application n'est choisie pour ouvrir les dossiers";
inline constexpr std::string_view kUnreadableAddress = "adresse illisible";
inline constexpr std::string_view kUnreadablePath = "chemin illisible";
// An application that failed to start without a word from the system about why.
inline constexpr std::string_view kLaunchedSilently = "l'application n'a pas démarré, sans message du système";

// A Super key by its place on the keyboard.
enum class SuperKey { left, right };

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A rectangle in logical points, origin at the top left of the primary screen, y downward.
struct Frame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Frame&) const = default;
};

// How far a window's frame reaches beyond its page on each side: the title bar and borders that
// the window manager (or the toolkit itself) draws around it.
struct FrameInsets {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// How a child process ended. `started` false means it could not be run at all (`start_error`
// then says why); otherwise `exit_code` is its status, or -1 with `signaled` when a signal ended it.
struct ChildResult {
  bool started = false;
  std::string start_error;
  int exit_code = -1;
  bool signaled = false;
  std::string out;  // raw bytes of standard output
  std::string err;  // raw bytes of standard error
  bool timed_out = false;  // stopped after its time limit (then also `signaled`)
  // Ended (then also `signaled`), or never started, because the program is ending.
  bool stopped = false;
  bool succeeded() const { return started && !signaled && exit_code == 0; }
};

// One button of a notification: the action identifier sent back ("pendro.stop") and its label.
struct NotificationButton {
  std::string id;
  std::string title;
  bool operator==(const NotificationButton&) const = default;
};

// One notification to show now. A later one with the same `id` replaces it.
struct NotificationRequest {
  std::string id;        // the request identifier, handed back with the user's response
  std::string title;
  std::string body;
  std::string category;  // "pendro.timer", ...; empty for none
  std::vector<NotificationButton> buttons;
  // None: the default notification sound. A name: that sound instead, played at once; silence
  // when the desktop does not know the name (or it is empty).
  std::optional<std::string> sound_name;
};

// The action identifier of a click on the notification itself rather than on one of its buttons.
inline constexpr const char* kNotificationDefaultAction = "DefaultActionIdentifier";

// (request identifier, action identifier), on the main thread.
using NotificationHandler = std::function<void(const std::string& request_id, const std::string& action_id)>;
// (shortcut identifier, pressed: true, released: false), on the thread that delivers shortcuts.
using ShortcutHandler = std::function<void(std::uint32_t shortcut_id, bool pressed)>;
// (signal number), on the main thread: one of the signals a desktop ends its programs with.
using EndSignalHandler = std::function<void(int signal_number)>;

class Platform {
 public:
  Platform();
  virtual ~Platform();

  // --- The page -------------------------------------------------------------------------------
  // Sends an event ("pendro://changed", "pendro://quit-requested", ...) to every window; the
  // payload is null when the event carries none. Never waits for the page.
  virtual void emit_event(const std::string& name, const nlohmann::json& payload) = 0;

  // --- The window -----------------------------------------------------------------------------
  // Main thread: the window's and its web view's background, opaque. Failures are ignored.
  virtual void set_window_background(Rgb color) = 0;
  // Shows the popover under the menu-bar item and focuses it.
  virtual void show_popover() = 0;
  // The window's current frame, title bar and borders included, or none when it cannot be read.
  virtual std::optional<Frame> window_frame() { return std::nullopt; }
  // What the window's frame adds around its page; nothing when nothing is drawn around it.
  virtual FrameInsets window_decorations() { return {}; }
  // How many window pixels the web view gives one pixel of the page (the desktop's text scale,
  // applied by the web engine); 1 when it does not zoom.
  virtual double page_zoom() { return 1; }
  // The usable area of the screen that holds the window, or none.
  virtual std::optional<Frame> screen_visible_frame() { return std::nullopt; }
  // Moves and resizes the window so that its whole frame, decorations included, is `frame`; may be
  // called many times for an animation.
  virtual void set_window_frame(const Frame&) {}
  // Whether the user may resize the window; while not, it keeps the size it was last given.
  virtual void set_window_resizable(bool /*resizable*/) {}
  // The smallest size the user may give the window's web view, in window pixels; 0 x 0 removes it.
  virtual void set_window_min_size(double /*width*/, double /*height*/) {}
  // Gives the popover its size for the desktop's text scale of the moment, where it stands, unless
  // a settings window holds it; waits for it.
  virtual void fit_popover() {}

  // --- Main thread ----------------------------------------------------------------------------
  // Runs `work` on the main thread later and returns at once.
  virtual void post_to_main(std::function<void()> work) = 0;
  // Runs `work` on the main thread and waits for it (inline when already on the main thread).
  virtual void run_on_main_and_wait(std::function<void()> work) = 0;

  // --- Notifications --------------------------------------------------------------------------
  // Asks the user's permission to show notifications (alert and sound). Returns at once: the
  // request runs later on the main thread and its answer is not read. Does nothing where
  // notifications cannot be shown.
  virtual void request_notification_authorization() = 0;
  // Shows a notification with its buttons; returns at once. Where no notification can be shown
  // (no notification service) nothing is posted; posting errors are not reported.
  virtual void post_notification(const NotificationRequest&) {}
  // Takes a posted notification off the screen (and out of the notification list) by its request
  // identifier; nothing when it is no longer shown.
  virtual void withdraw_notification(const std::string& /*request_id*/) {}
  // Where responses to posted notifications go; set once at start.
  virtual void set_notification_handler(NotificationHandler) {}

  // --- Menu-bar item --------------------------------------------------------------------------
  // The text beside the tray icon (none removes it), applied on the main thread; waits for it.
  // Nothing happens when there is no tray item.
  virtual void set_menu_bar_title(const std::optional<std::string>& /*title*/) {}
  // Replaces the tray menu with one built from the model, on the main thread, and waits; an error
  // when there is no tray item or the menu could not be built (the caller tries again later).
  virtual PlatformError replace_tray_menu(const TrayMenuModel& /*model*/, bool /*english*/) {
    return std::string("pas d'icône dans la barre de menus");
  }

  // --- Global shortcuts -----------------------------------------------------------------------
  // Grabs a system-wide shortcut (`accelerator` in GTK's notation: "<Super>k", "Escape") under the
  // identifier given to the handler; runs on the main thread and waits for the outcome.
  virtual PlatformError register_global_shortcut(std::uint32_t /*shortcut_id*/, const std::string& /*accelerator*/) {
    return std::string("raccourcis globaux indisponibles");
  }
  virtual PlatformError unregister_global_shortcut(std::uint32_t /*shortcut_id*/,
                                                   const std::string& /*accelerator*/) {
    return std::string("raccourcis globaux indisponibles");
  }
  // Where presses of registered shortcuts go; set once at start.
  virtual void set_shortcut_handler(ShortcutHandler) {}
  // Whether this session lets the program register system-wide shortcuts at all (any thread).
  virtual bool global_shortcuts_available() { return false; }
  // The Super key the window manager keeps for itself (GNOME's overview key on X11), if any: held
  // down, it takes every other key away from a Super+K grab, which then never fires though it was
  // accepted; the other Super key still gives the chord. Read anew at each call (any thread): the
  // user may change the desktop's setting while the program runs.
  virtual std::optional<SuperKey> super_key_kept_by_desktop() { return std::nullopt; }

  // --- Input ----------------------------------------------------------------------------------
  // Seconds since the user's last keyboard or pointer input; 0 where the desktop cannot tell, and
  // a value that is not finite or is negative when the reading failed.
  virtual double idle_seconds() { return 0; }

  // --- Process --------------------------------------------------------------------------------
  // Asks the event loop to exit with `status`; ends the process at once when the loop cannot take
  // the request. The first request wins.
  virtual void request_exit(int status) = 0;
  // Where SIGTERM, SIGINT and SIGHUP go from now on (a session's logout, a service's stop, Ctrl+C,
  // a closed terminal), on the main thread rather than inside a signal handler; set at start. Until
  // then, and once an empty handler is set, they end the program as they do by default.
  virtual void set_end_signal_handler(EndSignalHandler) {}
  // Ends the process at once as `signal_number` does by default: no wait, no clean-up but the
  // children still running killed with what they started, which would outlive it otherwise (each
  // runs in a process group of its own, which a terminal's Ctrl+C does not reach).
  virtual void end_at_once(int signal_number);
  // For the program's end, once it waits for nothing a child does: ends the children still running
  // (run_child, run_child_bounded) with what they started, and starts none from now on (they
  // answer `stopped`). A child that hangs then neither holds the end nor outlives the program.
  void end_children();
  // The running executable's path, or the system's description of why it is unknown.
  virtual std::filesystem::path own_exe_path(std::string& error) = 0;
  // Runs a program with an argument vector (argv[0] is the program's path, never a shell),
  // standard input empty, environment and working folder inherited, and waits for it.
  virtual ChildResult run_child(const std::vector<std::string>& argv) = 0;
  // The same, ended with everything it started (its process group) after `limit` when it has not
  // ended by then.
  virtual ChildResult run_child_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

  // --- Launch at login ------------------------------------------------------------------------
  // Whether the program starts at login; a failure reads as false.
  virtual bool launch_at_login_enabled() = 0;
  virtual PlatformError set_launch_at_login(bool enabled) = 0;
  // Why launch at login could never start this copy of the program (the session cannot take the
  // path it runs from); none when it can. Asked before switching it on.
  virtual PlatformError launch_at_login_refusal() { return std::nullopt; }
  // What stands where launch at login must write, which no retry moves (a folder at its entry's
  // place); none when nothing does. Asked before switching it on.
  virtual std::optional<std::filesystem::path> launch_at_login_in_the_way() { return std::nullopt; }

  // --- Clipboard, links and files -------------------------------------------------------------
  virtual PlatformError copy_to_clipboard(const std::string& text) = 0;
  // Opens an https link in the user's browser.
  virtual PlatformError open_link(const std::string& url) = 0;
  // Shows a file selected in the file manager (or its folder).
  virtual PlatformError reveal_file(const std::filesystem::path& path) = 0;

 protected:
  // Where run_child and run_child_bounded run their programs, for the program's end to reach.
  ChildRuns& children() { return *children_; }

 private:
  std::unique_ptr<ChildRuns> children_;
};

}  // namespace pendro
