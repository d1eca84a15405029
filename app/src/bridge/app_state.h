// The program's managed state that every command, the ticker and the menu actions share.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/connection_pool.h"
#include "bridge/inflight.h"
#include "shell/settings_frame.h"

namespace pendro {

class LocalZone;
class Platform;

// Whole seconds since the Unix epoch; the program reads the system clock, tests fix it.
using Clock = std::function<std::int64_t()>;
std::int64_t system_now();

struct AppState {
  AppState(Platform& platform, const LocalZone& zone, Clock clock, std::string db_path);
  // Takes back the handlers given to the platform for this state (the end signals', the
  // notifications'): none may run once it has gone.
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  Platform& platform;
  const LocalZone& zone;
  Clock clock;
  std::string db_path;
  // The connections on db_path, each lent to one action at a time.
  mutable ConnectionPool connections;
  InFlight inflight;
  // The tray menu is English exactly when the page last said "en" (`tray_language`).
  std::atomic<bool> tray_english{false};
  // The settings window's saved frames and its animation (prepare/open/close_settings, Ctrl+W).
  SettingsFrameSlot settings_frame;
  // Folders from which the program does not count as installed (hooks are then refused).
  std::vector<std::filesystem::path> temporary_roots;  // TMPDIR, /tmp, /var/tmp, /dev/shm
};

}  // namespace pendro
