// Quitting, from the menu and from the page's quit dialog.
#include "commands/quit_paths.h"

#include "bridge/action_frame.h"
#include "bridge/command.h"
#include "commands/shell_handlers.h"
#include "stopwatch/lot_actions.h"
#include "platform/platform.h"

namespace pendro {
namespace {

void wait_then_exit(AppState& app) {
  app.inflight.wait_idle();
  app.platform.request_exit(0);
}

}  // namespace

void quit_app(AppState& app) {
  app.inflight.wait_idle();
  bool running = false;
  try {
    Db db = bridge_open_db(app);
    running = std::holds_alternative<RunningState>(settle_and_status(db, app));
  } catch (...) {
    // A database that cannot be read must not keep the program from quitting.
  }
  if (running) {
    app.platform.show_popover();
    app.platform.emit_event("pendro://quit-requested", nullptr);
    return;
  }
  wait_then_exit(app);
}

nlohmann::ordered_json cmd_quit(CommandContext& ctx) {
  bool stop_lot = ctx.boolean("stop_lot");
  if (stop_lot) {
    with_action(ctx, [&](Db& db, const ActionClock& clock) {
      // Two transactions: the status, then the stop of a running lot (a paused one stays paused).
      if (std::holds_alternative<RunningState>(settle_and_status(db, ctx.app))) stop_active_lot(db, clock);
    });
  }
  // The action's in-flight count has ended, so the wait does not wait for this command itself.
  wait_then_exit(ctx.app);
  return nullptr;
}

}  // namespace pendro
