// What the tray menu's and the application menu's items do. The handler runs on the main thread and
// never touches the database: lot actions, project choices and quitting each get a thread of their
// own, which opens its own connection and tells the page through "pendro://changed".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "background/action_threads.h"

namespace pendro {

struct AppState;

// What the handler needs of the window besides the Platform.
struct MenuWindow {
  std::function<void()> hide;                       // main thread
  std::function<bool()> settings_frame_prepared;    // Ctrl+W asks the page to close the settings view
};

void on_menu_event(AppState& app, const MenuWindow& window, std::string_view id,
                   const SpawnAction& spawn = spawn_detached);

// "tray-pause", "tray-resume", anything else stops; then "pendro://changed", failed or not.
void tray_lot_action(AppState& app, const std::string& id);

// While a lot runs the page confirms the switch; otherwise the project changes here.
void tray_select_project(AppState& app, std::int64_t project_id);

void emit_open_tab(AppState& app, std::string_view tab);

// The menu's "quit": run it on a thread of its own, never on the main thread (it waits up to 6 s).
// With a running lot it shows the popover and emits "pendro://quit-requested" instead of exiting;
// otherwise, as the page's `quit` does, it gives running writes up to 3 s and exits with status 0.
void quit_app(AppState& app);

// How every quit that goes through ends: running writes get up to 3 s to finish, then the child
// processes still running are ended and the exit is asked for with status 0. Whatever lot runs or
// is paused then stays so in the database.
void exit_after_writes(AppState& app);

}  // namespace pendro
