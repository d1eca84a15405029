#include "background/menu_actions.h"

#include <variant>

#include "bridge/app_state.h"
#include "bridge/frame.h"
#include "stopwatch/lot_actions.h"
#include "platform/platform.h"
#include "background/tray_menu_model.h"
#include "stopwatch/state.h"

namespace pendro {
namespace {

ActionClock clock_of(const AppState& app) { return {app.zone, app.clock}; }

// One settle-first transaction reading the status; any failure counts as "not running".
bool lot_running(const AppState& app) {
  try {
    DbLease lease = bridge_open_db(app);
    Db& db = lease;
    return std::holds_alternative<RunningState>(settle_and_status(db, app));
  } catch (...) {
    return false;
  }
}

void emit_changed(AppState& app) {
  try {
    app.platform.emit_event("pendro://changed", nullptr);
  } catch (...) {
  }
}

}  // namespace

void quit_app(AppState& app) {
  app.inflight.wait_idle();
  // A database that cannot be read must not keep the program from quitting.
  if (lot_running(app)) {
    app.platform.show_popover();
    app.platform.emit_event("pendro://quit-requested", nullptr);
    return;
  }
  exit_after_writes(app);
}

void exit_after_writes(AppState& app) {
  app.inflight.wait_idle();
  // Past that wait the program waits on no child: the program's end waits for every command,
  // and one whose child hangs (a companion that never answers the settings' status read) would
  // hold it for as long as the child's own limit.
  app.platform.end_children();
  app.platform.request_exit(0);
}

void on_menu_event(AppState& app, const MenuWindow& window, std::string_view id,
                   const SpawnAction& spawn) {
  MenuCommand command = classify_menu_id(id);
  Platform& platform = app.platform;
  switch (command.action) {
    case MenuAction::quit:
      spawn([&app] { quit_app(app); });
      break;
    case MenuAction::select_project:
      spawn([&app, project = command.project_id] { tray_select_project(app, project); });
      break;
    case MenuAction::open_popover:
      platform.show_popover();
      break;
    case MenuAction::lot_action:
      spawn([&app, item = std::string(id)] { tray_lot_action(app, item); });
      break;
    case MenuAction::close_window:
      if (window.settings_frame_prepared && window.settings_frame_prepared()) {
        platform.emit_event("pendro://close-settings", nullptr);
      } else if (window.hide) {
        window.hide();
      }
      break;
    case MenuAction::open_settings:
      platform.show_popover();
      platform.emit_event("pendro://open-settings", nullptr);
      break;
    case MenuAction::manage_projects:
      platform.show_popover();
      emit_open_tab(app, "projects");
      break;
    case MenuAction::none:
      break;
  }
}

void tray_lot_action(AppState& app, const std::string& id) {
  {
    InFlightGuard guard = app.inflight.begin();
    try {
      DbLease lease = bridge_open_db(app);
      Db& db = lease;
      const ActionClock clock = clock_of(app);
      if (id == "tray-resume") {
        resume_lot(db, clock);
      } else if (id == "tray-pause") {
        pause_lot(db, clock);
      } else {
        stop_active_lot(db, clock);
      }
      guard.end();  // the count ends before the connection closes
    } catch (...) {
      // Dropped: the page and the menu-bar title show the outcome after "pendro://changed".
    }
  }
  emit_changed(app);
}

void tray_select_project(AppState& app, std::int64_t project_id) {
  if (lot_running(app)) {
    app.platform.show_popover();
    try {
      app.platform.emit_event("pendro://project-switch-requested", project_id);
    } catch (...) {
    }
    return;
  }
  {
    InFlightGuard guard = app.inflight.begin();
    try {
      DbLease lease = bridge_open_db(app);
      Db& db = lease;
      set_current_project(db, clock_of(app), project_id);
      guard.end();
    } catch (...) {
    }
  }
  emit_changed(app);
}

void emit_open_tab(AppState& app, std::string_view tab) {
  try {
    app.platform.emit_event("pendro://open-tab", std::string(tab));
  } catch (...) {
  }
}

}  // namespace pendro
