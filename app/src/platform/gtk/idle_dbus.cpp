/*
 * Asks the desktop's idle services on the session bus, one after the other, for the time since the
 * last input, and turns the answer from milliseconds into seconds. dbus_idle_seconds walks the
 * kServices table starting from the entry that answered last, which it keeps in a process-wide
 * atomic index. ask makes one blocking call per entry.
 */
#include "platform/gtk/idle_dbus.h"

#include <atomic>

namespace pendro::gtk {
namespace {

struct IdleService {
  const char* name;
  const char* path;
  const char* interface;
  const char* method;
  const GVariantType* reply;
};

// Both answer in milliseconds (KDE's GetSessionIdleTime included, despite the seconds that older
// documents promise).
const IdleService kServices[] = {
    {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
     "GetIdletime", G_VARIANT_TYPE("(t)")},
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "GetSessionIdleTime", G_VARIANT_TYPE("(u)")},
};
// Each call can block its thread this long, so when neither service answers, one query can wait
// about a second.
constexpr int kTimeoutMs = 500;

std::optional<double> ask(GDBusConnection* bus, const IdleService& service) {
  GVariant* reply = g_dbus_connection_call_sync(bus, service.name, service.path, service.interface, service.method,
                                                nullptr, service.reply, G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs,
                                                nullptr, nullptr);
  if (!reply) return std::nullopt;
  guint64 ms = 0;
  // The reply type was already checked against the entry's own, so the 64-bit form comes from the
  // first entry and the 32-bit form from the second.
  if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(t)"))) {
    g_variant_get(reply, "(t)", &ms);
  } else {
    guint32 ms32 = 0;
    g_variant_get(reply, "(u)", &ms32);
    ms = ms32;
  }
  g_variant_unref(reply);
  return static_cast<double>(ms) / 1000.0;
}

}  // namespace

std::optional<double> dbus_idle_seconds(GDBusConnection* bus) {
  if (!bus) return std::nullopt;
  // The service that answered last is asked first: a session keeps its desktop.
  static std::atomic<int> last{0};
  const int first = last.load();
  for (int i = 0; i < 2; ++i) {
    // With last at 1, i = 0 asks entry 1 and i = 1 wraps round to entry 0.
    const int which = (first + i) % 2;
    if (auto seconds = ask(bus, kServices[which])) {
      last = which;
      return seconds;
    }
  }
  return std::nullopt;
}

}  // namespace pendro::gtk
