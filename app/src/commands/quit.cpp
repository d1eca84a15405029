// Quitting from the page's quit dialog (the menu's Quit is one of the menu actions).
#include "background/menu_actions.h"
#include "bridge/action_frame.h"
#include "bridge/command.h"
#include "commands/shell_handlers.h"
#include "stopwatch/lot_actions.h"
#include "platform/platform.h"

namespace pendro {

nlohmann::ordered_json cmd_quit(CommandContext& ctx) {
  bool stop_lot = ctx.boolean("stop_lot");
  if (stop_lot) {
    with_action(ctx, [&](Db& db, const ActionClock& clock) {
      // Two transactions: the status, then the stop of a running lot (a paused one stays paused).
      if (std::holds_alternative<RunningState>(settle_and_status(db, ctx.app))) stop_active_lot(db, clock);
    });
  }
  // The action's in-flight count has ended, so the wait does not wait for this command itself.
  exit_after_writes(ctx.app);
  return nullptr;
}

}  // namespace pendro
