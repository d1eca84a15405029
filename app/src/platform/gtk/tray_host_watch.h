// Whether a StatusNotifier host shows tray items in this session: the watcher service is on the
// session bus and says a host registered with it. Without one the tray item is invisible, so the
// shell turns the popover into a normal window (see GtkShell::on_tray_host).
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>

namespace pendro::gtk {

class TrayHostWatch {
 public:
  // Main thread. `changed(present)` runs on the main thread: once when the first answer is known,
  // then at every change.
  explicit TrayHostWatch(std::function<void(bool present)> changed);
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  // Library callbacks.
  void on_watcher(GDBusConnection* bus, const char* owner);
  void on_host_registered(std::optional<bool> registered);

 private:
  void report(bool present);
  void ask_watcher();
  void drop_watcher_signals();

  std::function<void(bool)> changed_;
  std::optional<bool> present_;
  guint name_watch_ = 0;
  GDBusConnection* bus_ = nullptr;
  guint host_signals_ = 0, property_signals_ = 0;
  GCancellable* cancellable_ = nullptr;
};

}  // namespace pendro::gtk
