// The frame every command and background action runs in: its own connection, one immediate
// transaction that settles the timeline first, and the answer to the page.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/app_state.h"
#include "store/context.h"
#include "store/db.h"
#include "stopwatch/settled_transaction.h"
#include "stopwatch/state.h"

namespace pendro {

// A connection of the action's own, lent by the pool for the action's length (a new one runs the
// pending migrations). Throws CoreError: db_unavailable, db_newer, internal.
using DbLease = ConnectionPool::Lease;
DbLease bridge_open_db(const AppState& app);

// Splits the open entry at the local midnights it crossed, then applies the due planned pauses.
void settle_timeline(const OpContext& ctx);

// "BEGIN IMMEDIATE", now read once, the settle step, `op(ctx)`, "COMMIT". The first failure
// (thrown) rolls everything back, the settle step included, and propagates.
template <class F>
auto command_transaction(Db& db, const LocalZone& zone, const Clock& clock, F&& op) {
  return settled_transaction(db, zone, clock, std::forward<F>(op));
}

template <class F>
auto command_transaction(Db& db, const AppState& app, F&& op) {
  return command_transaction(db, app.zone, app.clock, std::forward<F>(op));
}

// As command_transaction, but rolled back in the end: for a read that tries changes out.
template <class F>
auto command_trial(Db& db, const AppState& app, F&& op) {
  return settled_trial(db, app.zone, app.clock, std::forward<F>(op));
}

// The command transaction whose operation is reading the status (the settle step is committed
// even though the caller only wanted the status).
CurrentState settle_and_status(Db& db, const AppState& app);

// The command transaction whose operation is reading the settings' texts, in the order given.
std::vector<std::string> read_settings(Db& db, const AppState& app, const std::vector<std::string>& keys);
std::string read_setting(Db& db, const AppState& app, const std::string& key);

}  // namespace pendro
