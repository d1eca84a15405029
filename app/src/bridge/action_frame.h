// The frame of a lot action taken from the page: its own connection, and the in-flight count
// held until the action's transaction has ended.
#pragma once

#include "bridge/command.h"
#include "bridge/frame.h"
#include "bridge/inflight.h"
#include "stopwatch/lot_actions.h"

namespace pendro {

// The in-flight count ends before the connection closes and before the answer is written, so a
// quit that waits for actions never waits for the one asking it.
template <class F>
auto with_action(CommandContext& ctx, F&& action) {
  InFlightGuard guard = ctx.begin_actions();
  DbLease lease = bridge_open_db(ctx.app);
  Db& db = lease;
  struct EndFirst {
    InFlightGuard& guard;
    ~EndFirst() { guard.end(); }
  } end_first{guard};
  ActionClock clock{ctx.app.zone, ctx.app.clock};
  return action(db, clock);
}

}  // namespace pendro
