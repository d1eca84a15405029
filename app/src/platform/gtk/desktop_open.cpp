/*
 * Hands links and files to the desktop's default applications through GIO. For a file it first
 * tries the file manager's D-Bus ShowItems call, and otherwise opens the parent folder with the
 * default folder application.
 */
#include "platform/gtk/desktop_open.h"

namespace pendro::gtk {
namespace {

// Milliseconds the synchronous ShowItems call may block before it counts as failed.
constexpr int kShowItemsTimeoutMs = 2000;

// Launches `app` on `uri`; GIO spawns it detached, so no child of ours is left to reap.
PlatformError launch(GAppInfo* app, const std::string& uri) {
  // A one-element GList built on the stack around the URI, so there is nothing to free afterwards.
  GList uris{const_cast<char*>(uri.c_str()), nullptr, nullptr};
  g_autoptr(GError) error = nullptr;
  if (g_app_info_launch_uris(app, &uris, nullptr, &error)) return std::nullopt;
  // A failed launch that sets no GError reports kLaunchedSilently.
  return std::string(error ? std::string_view(error->message) : kLaunchedSilently);
}

bool file_manager_shows(GDBusConnection* bus, const char* uri) {
  if (!bus) return false;
  const gchar* uris[] = {uri, nullptr};
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr,
      nullptr);
  // Any reply counts as shown. The D-Bus error is discarded, so a missing bus, a timeout or an
  // absent file manager all fall back to the folder.
  return reply != nullptr;
}

}  // namespace

PlatformError open_address(const std::string& uri) {
  g_autofree char* scheme = g_uri_parse_scheme(uri.c_str());
  if (!scheme) return std::string(kUnreadableAddress);
  g_autoptr(GAppInfo) app = g_app_info_get_default_for_uri_scheme(scheme);
  if (!app) return std::string(kNoLinkApp);
  return launch(app, uri);
}

PlatformError show_file(GDBusConnection* bus, const std::filesystem::path& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return std::string(kUnreadablePath);
  if (file_manager_shows(bus, uri)) return std::nullopt;
  // The fallback opens the parent folder, so the file itself is not selected.
  g_autofree char* folder = g_filename_to_uri(path.parent_path().c_str(), nullptr, nullptr);
  if (!folder) return std::string(kUnreadablePath);
  g_autoptr(GAppInfo) app = g_app_info_get_default_for_type("inode/directory", FALSE);
  if (!app) return std::string(kNoFolderApp);
  return launch(app, folder);
}

}  // namespace pendro::gtk
