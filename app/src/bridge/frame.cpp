/*
 * Supplies the frame's clock, its pooled connection and two transactions that only settle and
 * read. settle_and_status and read_settings each run one full command transaction, so a plain read
 * also commits the settle step.
 */
#include "bridge/frame.h"

#include <chrono>

#include "store/settings.h"
#include "stopwatch/settle.h"

namespace pendro {

std::int64_t system_now() {
  using namespace std::chrono;
  // Whole seconds since the Unix epoch, truncated by duration_cast.
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

DbLease bridge_open_db(const AppState& app) { return app.connections.take(app.db_path); }

void settle_timeline(const OpContext& ctx) { settle(ctx); }

CurrentState settle_and_status(Db& db, const AppState& app) {
  return command_transaction(db, app, [](const OpContext& ctx) { return current_state(ctx); });
}

std::vector<std::string> read_settings(Db& db, const AppState& app, const std::vector<std::string>& keys) {
  return command_transaction(db, app, [&](const OpContext& ctx) {
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const auto& key : keys) values.push_back(get_setting(ctx.db, key));
    return values;
  });
}

std::string read_setting(Db& db, const AppState& app, const std::string& key) {
  // One key gives exactly one value, so front() is that key's text.
  return read_settings(db, app, {key}).front();
}

}  // namespace pendro
