// A platform that records what it was asked, for tests and the test driver. Child processes run
// for real (tests put small scripts beside a chosen executable path) unless a canned result is set.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "background/tray_menu_model.h"

namespace pendro {

class FakePlatform : public Platform {
 public:
  FakePlatform();

  void emit_event(const std::string& name, const nlohmann::json& payload) override;
  void set_window_background(Rgb color) override;
  void show_popover() override;
  std::optional<Frame> window_frame() override;
  FrameInsets window_decorations() override;
  double page_zoom() override;
  std::optional<Frame> screen_visible_frame() override;
  void set_window_frame(const Frame& frame) override;
  void set_window_min_size(double width, double height) override;
  void fit_popover() override;
  void post_to_main(std::function<void()> work) override;
  void run_on_main_and_wait(std::function<void()> work) override;
  void request_notification_authorization() override;
  void request_exit(int status) override;
  std::filesystem::path own_exe_path(std::string& error) override;
  ChildResult run_child(const std::vector<std::string>& argv) override;
  ChildResult run_child_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override;
  bool launch_at_login_enabled() override;
  PlatformError set_launch_at_login(bool enabled) override;
  PlatformError launch_at_login_refusal() override;
  std::optional<std::filesystem::path> launch_at_login_in_the_way() override;
  PlatformError copy_to_clipboard(const std::string& text) override;
  PlatformError open_link(const std::string& url) override;
  PlatformError reveal_file(const std::filesystem::path& path) override;
  void post_notification(const NotificationRequest& request) override;
  void withdraw_notification(const std::string& request_id) override;
  void set_notification_handler(NotificationHandler handler) override;
  void set_end_signal_handler(EndSignalHandler handler) override;
  // Records the signal instead of ending the test (its children still go).
  void end_at_once(int signal_number) override;
  void set_menu_bar_title(const std::optional<std::string>& title) override;
  PlatformError replace_tray_menu(const TrayMenuModel& model, bool english) override;
  PlatformError register_global_shortcut(std::uint32_t shortcut_id, const std::string& accelerator) override;
  PlatformError unregister_global_shortcut(std::uint32_t shortcut_id, const std::string& accelerator) override;
  void set_shortcut_handler(ShortcutHandler handler) override;
  bool global_shortcuts_available() override;
  std::optional<SuperKey> super_key_kept_by_desktop() override;
  double idle_seconds() override;

  // --- Set-up -------------------------------------------------------------------------------
  // The executable path the program believes it runs from (empty: the system's unknown-path error).
  void set_exe_path(std::optional<std::filesystem::path> path);
  // A canned result for every run of `program` (argv[0]), instead of running it.
  void set_child_result(const std::string& program, ChildResult result);
  // Makes the launch-at-login switch, the clipboard, links or reveals fail with `text`.
  void fail_launch_at_login(std::optional<std::string> text);
  // Makes launch at login impossible for this copy, for `text`'s reason.
  void refuse_launch_at_login(std::optional<std::string> text);
  // What launch_at_login_in_the_way answers from now on.
  void block_launch_at_login(std::optional<std::filesystem::path> place);
  void fail_copy(std::optional<std::string> text);
  void fail_open(std::optional<std::string> text);
  void set_window(std::optional<Frame> window, std::optional<Frame> screen);
  // A window manager's frame around the page, and the largest frame the manager lets the window
  // take (0: no limit on that side): a larger frame asked for is cut down to it.
  void set_window_manager(FrameInsets decorations, double max_width = 0, double max_height = 0);
  // The desktop's text scale, as the web engine zooms the page by it.
  void set_page_zoom(double zoom);
  // A window manager whose answer to an earlier step comes late: once `frame` was set and read
  // `reads` times, the window has the frame `late` (once).
  void answer_late_after(Frame frame, int reads, Frame late);
  // A window manager that has not answered yet: the next frame asked for is recorded, but the
  // window keeps the one it has.
  void keep_next_frame();
  // Called with each frame asked for, once the window has it, outside the fake's lock.
  void when_framed(std::function<void(const Frame&)> hook);
  // The smallest web view size last asked for ({0, 0} when none).
  std::pair<double, double> window_min_size();
  void set_idle_seconds(double seconds);
  void set_global_shortcuts_available(bool available);
  void set_super_key_kept_by_desktop(std::optional<SuperKey> kept);
  // Makes registering and releasing `accelerator` fail with `text` (none: succeed again).
  void fail_shortcut(const std::string& accelerator, std::optional<std::string> text);
  // Makes replacing the tray menu fail with `text` (none: succeed again).
  void fail_tray_menu(std::optional<std::string> text);
  // What the user does: presses a registered shortcut, answers a notification.
  void press_shortcut(std::uint32_t shortcut_id);
  void respond_to_notification(const std::string& request_id, const std::string& action_id);
  // What the system does: delivers SIGTERM, SIGINT or SIGHUP to the program (on the main thread).
  void deliver_end_signal(int signal_number);
  // The signals that ended the program at once, in order.
  std::vector<int> ended_at_once() const;

  // What the menu-bar item, notifications and shortcuts were asked since the last call, then
  // forgotten. Shortcut calls read "+<Super>k" (register) or "-<Super>k" (release), failed or not.
  struct DesktopLog {
    std::vector<std::optional<std::string>> titles;
    std::vector<std::pair<TrayMenuModel, bool>> menus;  // successful replacements only
    std::vector<NotificationRequest> notifications;
    std::vector<std::string> withdrawn;  // request identifiers
    std::vector<std::string> shortcut_calls;
  };
  DesktopLog take_desktop();
  // The shortcuts registered now.
  std::vector<std::string> registered_shortcuts() const;

  // --- What happened ----------------------------------------------------------------------
  // Everything recorded since the last call, then forgotten:
  // {"events":[{"name","payload"}],"backgrounds":[[r,g,b]],"popovers":n,"notification_requests":n,
  //  "exits":[status],"children":[[argv...]],"launch_at_login":[bool],"copied":[text],
  //  "links":[url],"revealed":[path],"frames":[[x,y,w,h]]}
  nlohmann::ordered_json inspect();
  // Waits at most `seconds` for an exit request; true when one came.
  bool wait_for_exit(double seconds);
  // For each time the popover was fitted since the last call, how many frames the log held then.
  std::vector<std::size_t> popover_fits();
  std::vector<int> exits() const;
  std::vector<std::string> event_names() const;
  bool autostart_enabled() const;

 private:
  // Records the child in the log; the canned answer for its program, if one was set.
  std::optional<ChildResult> log_child(const std::vector<std::string>& argv);

  mutable std::mutex mutex_;
  std::condition_variable exited_;
  nlohmann::ordered_json log_;
  std::vector<int> all_exits_;
  std::optional<std::filesystem::path> exe_path_;
  std::map<std::string, ChildResult> canned_;
  bool autostart_ = false;
  std::optional<std::string> autostart_failure_;
  std::optional<std::string> autostart_refusal_;
  std::optional<std::filesystem::path> autostart_in_the_way_;
  std::optional<std::string> copy_failure_;
  std::optional<std::string> open_failure_;
  std::optional<Frame> window_;
  std::optional<Frame> screen_;
  FrameInsets decorations_;
  double max_width_ = 0, max_height_ = 0;
  double zoom_ = 1;
  std::vector<std::size_t> popover_fits_;
  bool keep_next_frame_ = false;
  std::function<void(const Frame&)> framed_;
  std::optional<Frame> late_after_;
  int late_reads_ = 0;
  Frame late_frame_;
  bool late_due_ = false;
  std::pair<double, double> min_size_{0, 0};
  DesktopLog desktop_;
  double idle_ = 0;
  bool shortcuts_available_ = true;
  std::optional<SuperKey> super_key_kept_;
  std::map<std::string, std::string> shortcut_failures_;
  std::optional<std::string> tray_menu_failure_;
  std::vector<std::string> registered_;
  NotificationHandler notification_handler_;
  ShortcutHandler shortcut_handler_;
  EndSignalHandler end_signal_handler_;
  std::vector<int> ended_at_once_;
  void reset_log();
};

}  // namespace pendro
