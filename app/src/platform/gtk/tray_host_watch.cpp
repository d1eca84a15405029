/*
 * Tracks whether a tray host is registered with the StatusNotifier watcher on the session bus, and
 * reports each change of that answer. The constructor watches the watcher's bus name. When an
 * owner appears, on_watcher subscribes to that owner's signals and to its PropertiesChanged
 * signal, then ask_watcher reads IsStatusNotifierHostRegistered asynchronously. property_read
 * hands the reply to on_host_registered, and report calls changed_ only when the value differs
 * from the last one. Each new question cancels the previous one through cancellable_, and
 * drop_watcher_signals clears the subscriptions before every resubscription and in the destructor.
 */
#include "platform/gtk/tray_host_watch.h"

#include <string_view>

namespace pendro::gtk {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// The unique owner name is passed on, so on_watcher resubscribes to signals from that exact owner.
void name_appeared(GDBusConnection* bus, const gchar*, const gchar* owner, gpointer self) {
  static_cast<TrayHostWatch*>(self)->on_watcher(bus, owner);
}

// A null owner is the case that drops the subscriptions and reports that no host is present.
void name_vanished(GDBusConnection* bus, const gchar*, gpointer self) {
  static_cast<TrayHostWatch*>(self)->on_watcher(bus, nullptr);
}

void property_read(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // A cancelled call returns before `self` is touched. Cancellation comes from ask_watcher
  // replacing the question or from drop_watcher_signals, which also runs in the destructor.
  if (!reply && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;  // asked again since, or the watch is gone (and `self` with it)
  }
  // Any other error leaves `registered` empty, and on_host_registered reads that as false.
  g_clear_error(&error);
  std::optional<bool> registered;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // A reply of any other type also leaves `registered` empty.
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) registered = g_variant_get_boolean(value);
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
  }
  static_cast<TrayHostWatch*>(self)->on_host_registered(registered);
}

// A host came or went, or the watcher's properties changed: the answer is read again.
void watcher_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                    gpointer self) {
  // A null bus with an empty owner keeps the current bus and subscriptions and only asks again.
  static_cast<TrayHostWatch*>(self)->on_watcher(nullptr, "");
}

}  // namespace

TrayHostWatch::TrayHostWatch(std::function<void(bool)> changed) : changed_(std::move(changed)) {
  // `this` is given with no destroy notify, so the watch must be removed before the object goes;
  // the destructor does that.
  name_watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE, name_appeared,
                                 name_vanished, this, nullptr);
}

TrayHostWatch::~TrayHostWatch() {
  // The pending call is cancelled first, so its reply ends as cancelled and returns early in
  // property_read.
  drop_watcher_signals();
  if (name_watch_) g_bus_unwatch_name(name_watch_);
  if (bus_) g_object_unref(bus_);
}

void TrayHostWatch::drop_watcher_signals() {
  if (cancellable_) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    cancellable_ = nullptr;
  }
  if (bus_) {
    if (host_signals_) g_dbus_connection_signal_unsubscribe(bus_, host_signals_);
    if (property_signals_) g_dbus_connection_signal_unsubscribe(bus_, property_signals_);
  }
  // Both ids are zeroed, so a second call has nothing left to unsubscribe.
  host_signals_ = property_signals_ = 0;
}

// `owner` null: the watcher left (or there is no bus); empty: ask the same watcher again.
void TrayHostWatch::on_watcher(GDBusConnection* bus, const char* owner) {
  if (!owner) {
    drop_watcher_signals();
    report(false);
    return;
  }
  if (*owner) {
    drop_watcher_signals();
    if (bus && bus != bus_) {
      if (bus_) g_object_unref(bus_);
      bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
    }
    host_signals_ = g_dbus_connection_signal_subscribe(bus_, owner, kWatcher, nullptr, kWatcherPath, nullptr,
                                                       G_DBUS_SIGNAL_FLAGS_NONE, watcher_signal, this, nullptr);
    property_signals_ = g_dbus_connection_signal_subscribe(bus_, owner, "org.freedesktop.DBus.Properties",
                                                           "PropertiesChanged", kWatcherPath, kWatcher,
                                                           G_DBUS_SIGNAL_FLAGS_NONE, watcher_signal, this, nullptr);
  }
  ask_watcher();
}

void TrayHostWatch::ask_watcher() {
  // No bus has been seen yet, so there is nothing to ask.
  if (!bus_) return;
  if (cancellable_) {
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
  }
  cancellable_ = g_cancellable_new();
  // NO_AUTO_START keeps the call from starting a watcher that is not running. The call times out
  // after 2000 ms, and that error reads as no host.
  g_dbus_connection_call(bus_, kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, cancellable_, property_read, this);
}

// A watcher that cannot say whether a host listens is not trusted: a window shown once too often
// beats a program nobody can reach.
void TrayHostWatch::on_host_registered(std::optional<bool> registered) { report(registered.value_or(false)); }

void TrayHostWatch::report(bool present) {
  // `present_` starts empty, so the first answer is always passed on, even false. For the answers
  // false, false, true, `changed_` runs with false and then with true.
  if (present_ == present) return;
  present_ = present;
  if (changed_) changed_(present);
}

}  // namespace pendro::gtk
