// Desktop notifications against python3-dbusmock's stand-in notification server, on a session bus of
// the test's own.
#include "platform/gtk/notifications_gtk.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libnotify/notify.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace pendro::gtk {
namespace {

// This interpreter both probes for the dbusmock module and runs it as the server.
constexpr const char* kMockPython = "/usr/bin/python3";

// True only when dbus-daemon is on PATH and the interpreter imports dbusmock with exit status 0;
// the probe's output is discarded.
bool mock_available() {
  gchar* daemon = g_find_program_in_path("dbus-daemon");
  const bool found = daemon != nullptr;
  g_free(daemon);
  return found && std::system(std::string(kMockPython).append(" -c 'import dbusmock' >/dev/null 2>&1").c_str()) == 0;
}

// A failed call, or one that takes longer than 2000 ms, counts as not up. Otherwise the result is
// whether any connection owns the notifications name.
bool notification_server_up(GDBusConnection* bus) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.Notifications"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
      nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

// A private session bus with the stand-in server on it, which logs every call it answers.
class NotificationServer {
 public:
  // The folder is named after the process ID, so parallel test runs keep separate logs. The child
  // is spawned without reaping so the destructor can waitpid it.
  NotificationServer() {
    folder_ = std::filesystem::temp_directory_path() / ("pendro-notify-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);  // DBUS_SESSION_BUS_ADDRESS now names it, for the child too
    const std::string log = log_path();
    const char* argv[] = {kMockPython, "-m", "dbusmock", "--template", "notification_daemon",
                          "-l", log.c_str(), nullptr};
    g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                  GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                  nullptr, nullptr, &mock_, nullptr);
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // This polls at most 100 times, 100 ms apart, and stops once the name is owned. It is skipped
    // if there is no connection or the spawn failed, leaving up_ false.
    for (int i = 0; connection && mock_ > 0 && i < 100 && !up_; ++i) {
      up_ = notification_server_up(connection);
      if (!up_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (connection) g_object_unref(connection);
  }
  // Teardown runs in reverse order of setup. The error_code overload keeps remove_all from
  // throwing out of the destructor.
  ~NotificationServer() {
    notify_uninit();  // lets go of its connection to the bus, which the bus waits for
    if (mock_ > 0) {
      ::kill(mock_, SIGTERM);
      ::waitpid(mock_, nullptr, 0);
    }
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  bool up() const { return up_; }
  // A log not yet written, or unreadable, reads as an empty string.
  std::string log() const {
    gchar* text = nullptr;
    if (!g_file_get_contents(log_path().c_str(), &text, nullptr, nullptr)) return {};
    std::string out = text;
    g_free(text);
    return out;
  }

 private:
  std::string log_path() const { return (folder_ / "notify.log").string(); }

  std::filesystem::path folder_;
  GTestDBus* bus_ = nullptr;
  // A value of 0 means no child was spawned, so the destructor kills nothing.
  GPid mock_ = 0;
  bool up_ = false;
};

// The first notification has buttons and the second has none, so the server numbers them 1 and 2.
// Closing the scope destroys DesktopNotifications.
TEST(DesktopNotifications, ThoseWithButtonsLeaveTheScreenWithTheProgramAndTheOthersStay) {
  if (!mock_available()) GTEST_SKIP() << "python3-dbusmock or dbus-daemon is missing";
  NotificationServer server;
  ASSERT_TRUE(server.up()) << "the stand-in notification server did not start";
  {
    DesktopNotifications notifications;
    notifications.post({.id = "chrono:timer-1700000000#1699990000",
                        .title = "La minuterie est terminée",
                        .body = "Lot B",
                        .category = "pendro.timer",
                        .buttons = {{"pendro.extend", "Prolonger de 15 min"}, {"pendro.stop", "Arrêter le lot"}}});
    notifications.post({.id = "day:close-2026-03-02", .title = "Journée à clôturer", .body = "lundi 2 mars"});
    // Finding the second title shows both posts reached the server before checking that nothing
    // was closed yet.
    ASSERT_NE(server.log().find("Journée à clôturer"), std::string::npos) << server.log();
    EXPECT_EQ(server.log().find("CloseNotification"), std::string::npos) << server.log();
  }
  // The server numbers notifications from 1, in the order they came.
  const std::string log = server.log();
  EXPECT_NE(log.find("CloseNotification 1\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("CloseNotification 2"), std::string::npos) << log;
}

}  // namespace
}  // namespace pendro::gtk
