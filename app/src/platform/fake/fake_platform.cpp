/*
 * Stands in for the platform in tests. Each call that would reach the desktop is recorded under
 * one mutex, in a JSON log, a desktop log and a few lists, and answers come from state that a test
 * sets beforehand. inspect and take_desktop hand over their logs and start them afresh, while
 * all_exits_, ended_at_once_ and registered_ last as long as the object. Window frames follow a
 * small window-manager model: a requested frame can be clamped, held back once, or answered late
 * after a set number of reads. Hooks and handlers are copied under the lock and called outside it,
 * so they may call back into the fake without deadlocking.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "bridge/wire_text.h"
#include "platform/child_process.h"

namespace pendro {

// Any error from current_exe_path is dropped here; own_exe_path reports an unset or empty path as
// its own error instead.
FakePlatform::FakePlatform() {
  std::string error;
  exe_path_ = current_exe_path(error);
  reset_log();
}

void FakePlatform::reset_log() {
  // ordered_json keeps insertion order, so each inspect returns the keys in this order, and every
  // key exists even when nothing was recorded, which the const lookup in event_names relies on.
  log_ = nlohmann::ordered_json::object();
  for (const char* key : {"events", "backgrounds"}) log_[key] = nlohmann::ordered_json::array();
  // The counters start at 0 so that show_popover and request_notification_authorization can read
  // them back with get<int> and add one.
  log_["popovers"] = 0;
  log_["notification_requests"] = 0;
  for (const char* key : {"exits", "children", "launch_at_login", "copied", "links", "revealed", "frames"}) {
    log_[key] = nlohmann::ordered_json::array();
  }
}

void FakePlatform::emit_event(const std::string& name, const nlohmann::json& payload) {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json event = nlohmann::ordered_json::object();
  event["name"] = name;
  // The payload is turned into text by wire_text and parsed again, so the log holds what that wire
  // text reads as, in ordered_json form.
  event["payload"] = nlohmann::ordered_json::parse(wire_text(payload));
  log_["events"].push_back(std::move(event));
}

void FakePlatform::set_window_background(Rgb color) {
  std::lock_guard lock(mutex_);
  log_["backgrounds"].push_back({color.red, color.green, color.blue});
}

void FakePlatform::show_popover() {
  std::lock_guard lock(mutex_);
  log_["popovers"] = log_["popovers"].get<int>() + 1;
}

std::optional<Frame> FakePlatform::window_frame() {
  std::lock_guard lock(mutex_);
  // While a late answer is due, late_reads_ drops by one on each read, and the late frame takes
  // over on the read after `reads` reads. With reads = 2, reads one and two return the set frame,
  // and the third returns late_frame_ (not clamped) and clears late_due_.
  if (late_due_ && late_reads_-- <= 0) {
    late_due_ = false;
    window_ = late_frame_;
  }
  return window_;
}

// Only arms the trap: set_window_frame turns late_due_ on when it is next asked for exactly
// `frame`. A new call replaces any earlier frame, count and late frame.
void FakePlatform::answer_late_after(Frame frame, int reads, Frame late) {
  std::lock_guard lock(mutex_);
  late_after_ = frame;
  late_reads_ = reads;
  late_frame_ = late;
}

FrameInsets FakePlatform::window_decorations() {
  std::lock_guard lock(mutex_);
  return decorations_;
}

double FakePlatform::page_zoom() {
  std::lock_guard lock(mutex_);
  return zoom_;
}

void FakePlatform::set_page_zoom(double zoom) {
  std::lock_guard lock(mutex_);
  zoom_ = zoom;
}

std::optional<Frame> FakePlatform::screen_visible_frame() {
  std::lock_guard lock(mutex_);
  return screen_;
}

void FakePlatform::set_window_frame(const Frame& frame) {
  // Copied out under the lock so that the hook runs after the lock is released.
  std::function<void(const Frame&)> framed;
  {
    std::lock_guard lock(mutex_);
    // Every request is logged, including one that keep_next_frame then drops.
    log_["frames"].push_back({frame.x, frame.y, frame.width, frame.height});
    // A held frame skips the late check, the size limits and the hook, and the window keeps its
    // old frame. The flag is cleared in the same step, so only one request is dropped.
    if (std::exchange(keep_next_frame_, false)) return;
    // Compared with the frame as asked for, before the size limits below cut it down.
    if (late_after_ && *late_after_ == frame) {
      late_after_.reset();
      late_due_ = true;
    }
    window_ = frame;
    // A limit of 0 means no limit on that side. A 900-wide request with max_width_ 800 leaves the
    // window 800 wide, while the log above and the hook still see 900.
    if (max_width_ > 0) window_->width = std::min(window_->width, max_width_);
    if (max_height_ > 0) window_->height = std::min(window_->height, max_height_);
    framed = framed_;
  }
  // The hook receives the requested frame, not the clamped one stored in window_.
  if (framed) framed(frame);
}

void FakePlatform::fit_popover() {
  std::lock_guard lock(mutex_);
  // The count covers only the frames logged since the last inspect, because inspect empties the
  // frames list.
  popover_fits_.push_back(log_["frames"].size());
}

std::vector<std::size_t> FakePlatform::popover_fits() {
  std::lock_guard lock(mutex_);
  // Returns the fits and empties the list in one step.
  return std::exchange(popover_fits_, {});
}

void FakePlatform::keep_next_frame() {
  std::lock_guard lock(mutex_);
  keep_next_frame_ = true;
}

void FakePlatform::when_framed(std::function<void(const Frame&)> hook) {
  std::lock_guard lock(mutex_);
  framed_ = std::move(hook);
}

// Both run the work at once on the calling thread without holding the lock, so the work can call
// back into the fake.
void FakePlatform::post_to_main(std::function<void()> work) { work(); }

void FakePlatform::run_on_main_and_wait(std::function<void()> work) { work(); }

void FakePlatform::request_notification_authorization() {
  std::lock_guard lock(mutex_);
  log_["notification_requests"] = log_["notification_requests"].get<int>() + 1;
}

void FakePlatform::request_exit(int status) {
  {
    std::lock_guard lock(mutex_);
    // The exit goes into the log, which inspect empties, and into all_exits_, which is never
    // cleared.
    log_["exits"].push_back(status);
    all_exits_.push_back(status);
  }
  // Notified after the lock is released, so the waiter can take the mutex at once.
  exited_.notify_all();
}

std::filesystem::path FakePlatform::own_exe_path(std::string& error) {
  std::lock_guard lock(mutex_);
  // An unset path and an empty one give the same error and an empty result.
  if (!exe_path_ || exe_path_->empty()) {
    error = "No such file or directory (os error 2)";
    return {};
  }
  return *exe_path_;
}

std::optional<ChildResult> FakePlatform::log_child(const std::vector<std::string>& argv) {
  std::lock_guard lock(mutex_);
  // The child is logged even when argv is empty; such an argv has no program to look up and gets
  // no canned answer.
  log_["children"].push_back(argv);
  if (argv.empty()) return std::nullopt;
  auto it = canned_.find(argv[0]);
  if (it == canned_.end()) return std::nullopt;
  return it->second;
}

ChildResult FakePlatform::run_child(const std::vector<std::string>& argv) {
  // log_child releases the lock before returning, so a real child runs without the fake's mutex
  // held. Without a canned result for argv[0], children() runs it.
  if (auto canned = log_child(argv)) return *canned;
  return children().run(argv);
}

ChildResult FakePlatform::run_child_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  // Same as run_child, except that the real child is given `limit`; a canned result ignores the
  // limit.
  if (auto canned = log_child(argv)) return *canned;
  return children().run(argv, limit);
}

bool FakePlatform::launch_at_login_enabled() {
  std::lock_guard lock(mutex_);
  return autostart_;
}

PlatformError FakePlatform::set_launch_at_login(bool enabled) {
  std::lock_guard lock(mutex_);
  // The request is logged before the failure check, so a failed switch still shows in the log
  // while autostart_ stays as it was.
  log_["launch_at_login"].push_back(enabled);
  if (autostart_failure_) return autostart_failure_;
  autostart_ = enabled;
  return std::nullopt;
}

PlatformError FakePlatform::launch_at_login_refusal() {
  std::lock_guard lock(mutex_);
  return autostart_refusal_;
}

std::optional<std::filesystem::path> FakePlatform::launch_at_login_in_the_way() {
  std::lock_guard lock(mutex_);
  return autostart_in_the_way_;
}

PlatformError FakePlatform::copy_to_clipboard(const std::string& text) {
  std::lock_guard lock(mutex_);
  // Logged whether or not copy_failure_ makes the copy fail.
  log_["copied"].push_back(text);
  return copy_failure_;
}

PlatformError FakePlatform::open_link(const std::string& url) {
  std::lock_guard lock(mutex_);
  log_["links"].push_back(url);
  return open_failure_;
}

PlatformError FakePlatform::reveal_file(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  log_["revealed"].push_back(path.string());
  // Reveals fail with the same text as links, the one set by fail_open.
  return open_failure_;
}

void FakePlatform::set_exe_path(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(mutex_);
  exe_path_ = std::move(path);
}

void FakePlatform::set_child_result(const std::string& program, ChildResult result) {
  std::lock_guard lock(mutex_);
  canned_[program] = std::move(result);
}

void FakePlatform::fail_launch_at_login(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  autostart_failure_ = std::move(text);
}

void FakePlatform::refuse_launch_at_login(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  autostart_refusal_ = std::move(text);
}

void FakePlatform::block_launch_at_login(std::optional<std::filesystem::path> place) {
  std::lock_guard lock(mutex_);
  autostart_in_the_way_ = std::move(place);
}

void FakePlatform::fail_copy(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  copy_failure_ = std::move(text);
}

void FakePlatform::fail_open(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  open_failure_ = std::move(text);
}

void FakePlatform::set_window(std::optional<Frame> window, std::optional<Frame> screen) {
  std::lock_guard lock(mutex_);
  window_ = window;
  screen_ = screen;
}

void FakePlatform::set_window_min_size(double width, double height) {
  std::lock_guard lock(mutex_);
  min_size_ = {width, height};
}

std::pair<double, double> FakePlatform::window_min_size() {
  std::lock_guard lock(mutex_);
  return min_size_;
}

void FakePlatform::set_window_manager(FrameInsets decorations, double max_width, double max_height) {
  std::lock_guard lock(mutex_);
  decorations_ = decorations;
  max_width_ = max_width;
  max_height_ = max_height;
}

nlohmann::ordered_json FakePlatform::inspect() {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json out = std::move(log_);
  // After log_ is moved out, reset_log rebuilds every key, so later recording finds its arrays and
  // counters.
  reset_log();
  return out;
}

bool FakePlatform::wait_for_exit(double seconds) {
  std::unique_lock lock(mutex_);
  // The predicate reads all_exits_, which inspect never clears, so once any exit was requested
  // this wait and every later one return true at once.
  return exited_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !all_exits_.empty(); });
}

std::vector<int> FakePlatform::exits() const {
  std::lock_guard lock(mutex_);
  return all_exits_;
}

std::vector<std::string> FakePlatform::event_names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  // Lists only the events recorded since the last inspect.
  for (const auto& event : log_["events"]) names.push_back(event["name"].get<std::string>());
  return names;
}

bool FakePlatform::autostart_enabled() const {
  std::lock_guard lock(mutex_);
  return autostart_;
}

void FakePlatform::post_notification(const NotificationRequest& request) {
  std::lock_guard lock(mutex_);
  desktop_.notifications.push_back(request);
}

void FakePlatform::withdraw_notification(const std::string& request_id) {
  std::lock_guard lock(mutex_);
  desktop_.withdrawn.push_back(request_id);
}

void FakePlatform::set_notification_handler(NotificationHandler handler) {
  std::lock_guard lock(mutex_);
  notification_handler_ = std::move(handler);
}

void FakePlatform::set_end_signal_handler(EndSignalHandler handler) {
  std::lock_guard lock(mutex_);
  end_signal_handler_ = std::move(handler);
}

void FakePlatform::end_at_once(int signal_number) {
  // Children are killed before the lock is taken.
  children().kill_all();  // as the program does before it ends
  std::lock_guard lock(mutex_);
  ended_at_once_.push_back(signal_number);
}

void FakePlatform::set_menu_bar_title(const std::optional<std::string>& title) {
  std::lock_guard lock(mutex_);
  desktop_.titles.push_back(title);
}

PlatformError FakePlatform::replace_tray_menu(const TrayMenuModel& model, bool english) {
  std::lock_guard lock(mutex_);
  // A failing replacement returns before the menu is recorded, so menus in DesktopLog holds only
  // successful replacements.
  if (tray_menu_failure_) return tray_menu_failure_;
  desktop_.menus.emplace_back(model, english);
  return std::nullopt;
}

PlatformError FakePlatform::register_global_shortcut(std::uint32_t, const std::string& accelerator) {
  std::lock_guard lock(mutex_);
  // The call is logged before either failure check. The shortcut id is unused; only the
  // accelerator string identifies a shortcut.
  desktop_.shortcut_calls.push_back("+" + accelerator);
  // A failure set by fail_shortcut takes precedence over the duplicate check. Registering an
  // accelerator already in registered_ fails with a French message and leaves the list unchanged.
  if (auto it = shortcut_failures_.find(accelerator); it != shortcut_failures_.end()) return it->second;
  if (std::find(registered_.begin(), registered_.end(), accelerator) != registered_.end()) {
    return "déjà enregistré : " + accelerator;
  }
  registered_.push_back(accelerator);
  return std::nullopt;
}

PlatformError FakePlatform::unregister_global_shortcut(std::uint32_t, const std::string& accelerator) {
  std::lock_guard lock(mutex_);
  desktop_.shortcut_calls.push_back("-" + accelerator);
  // Releasing an accelerator that is not registered fails, and the call is still logged with "-".
  if (auto it = shortcut_failures_.find(accelerator); it != shortcut_failures_.end()) return it->second;
  auto it = std::find(registered_.begin(), registered_.end(), accelerator);
  if (it == registered_.end()) return "pas enregistré : " + accelerator;
  registered_.erase(it);
  return std::nullopt;
}

void FakePlatform::set_shortcut_handler(ShortcutHandler handler) {
  std::lock_guard lock(mutex_);
  shortcut_handler_ = std::move(handler);
}

bool FakePlatform::global_shortcuts_available() {
  std::lock_guard lock(mutex_);
  return shortcuts_available_;
}

void FakePlatform::set_global_shortcuts_available(bool available) {
  std::lock_guard lock(mutex_);
  shortcuts_available_ = available;
}

std::optional<SuperKey> FakePlatform::super_key_kept_by_desktop() {
  std::lock_guard lock(mutex_);
  return super_key_kept_;
}

void FakePlatform::set_super_key_kept_by_desktop(std::optional<SuperKey> kept) {
  std::lock_guard lock(mutex_);
  super_key_kept_ = kept;
}

double FakePlatform::idle_seconds() {
  std::lock_guard lock(mutex_);
  return idle_;
}

void FakePlatform::set_idle_seconds(double seconds) {
  std::lock_guard lock(mutex_);
  idle_ = seconds;
}

void FakePlatform::fail_shortcut(const std::string& accelerator, std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  if (text) {
    // Setting a text makes both registering and releasing this accelerator fail; passing none
    // removes the entry.
    shortcut_failures_[accelerator] = *text;
  } else {
    shortcut_failures_.erase(accelerator);
  }
}

void FakePlatform::fail_tray_menu(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  tray_menu_failure_ = std::move(text);
}

void FakePlatform::press_shortcut(std::uint32_t shortcut_id) {
  ShortcutHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = shortcut_handler_;
  }
  // The handler always receives true as its second argument; with no handler set, the press does
  // nothing.
  if (handler) handler(shortcut_id, true);
}

void FakePlatform::respond_to_notification(const std::string& request_id, const std::string& action_id) {
  NotificationHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = notification_handler_;
  }
  // With no handler set, the answer is dropped.
  if (handler) handler(request_id, action_id);
}

void FakePlatform::deliver_end_signal(int signal_number) {
  EndSignalHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = end_signal_handler_;
  }
  // Unhandled, the signal would end the program as by default.
  if (handler) {
    handler(signal_number);
  } else {
    // Without a handler, falls back to end_at_once, which kills the children and records the
    // signal.
    end_at_once(signal_number);
  }
}

std::vector<int> FakePlatform::ended_at_once() const {
  std::lock_guard lock(mutex_);
  return ended_at_once_;
}

FakePlatform::DesktopLog FakePlatform::take_desktop() {
  std::lock_guard lock(mutex_);
  // The moved-from log is assigned empty, so the next call starts from nothing rather than from
  // whatever the move left behind.
  DesktopLog out = std::move(desktop_);
  desktop_ = {};
  return out;
}

std::vector<std::string> FakePlatform::registered_shortcuts() const {
  std::lock_guard lock(mutex_);
  return registered_;
}

}  // namespace pendro
