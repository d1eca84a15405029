// What a command handler is, and what it is handed.
//
// Adding a command (for example `day_report` of the day book):
//   1. Write its handler in your group's own file (commands/daybook.cpp), declared in your group's
//      header (commands/daybook.h):
//        nlohmann::ordered_json cmd_day_report(CommandContext& ctx);
//      Read the arguments first (ctx.text("date"), ctx.integer("id"), ctx.opt_text("label"), ...:
//      a missing or undecodable one throws ArgumentError, which the page receives as plain text),
//      then do the work with ctx.transaction([&](const OpContext& op) { ... }), which takes the
//      command's own connection from the pool, runs "BEGIN IMMEDIATE", the settle step, your operation and
//      "COMMIT", and holds the in-flight count when the table says the command takes actions.
//      Return the answer as wire JSON (nlohmann::ordered_json, members in the documented order;
//      nullptr for "resolves with null"). Throw CoreError or BridgeError to reject.
//   2. Add one line to the table in bridge/command_table.cpp, and include your header there:
//        {"day_report", Runs::pool, kReads, cmd_day_report},
//   Nothing else: the dispatcher, the driver and the tests see it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "bridge/app_state.h"
#include "bridge/bridge_error.h"
#include "bridge/frame.h"
#include "bridge/inflight.h"

namespace pendro {

class CommandContext;

// The three synchronous commands run on the calling (main) thread; every other one on the pool.
enum class Runs { main, pool };
inline constexpr bool kActions = true;  // holds the in-flight count for its blocking work
inline constexpr bool kReads = false;

using Handler = nlohmann::ordered_json (*)(CommandContext& ctx);

struct CommandSpec {
  std::string_view name;
  Runs runs;
  bool takes_actions;
  Handler handler;
};

class CommandContext {
 public:
  CommandContext(AppState& app, const nlohmann::json& args, const CommandSpec& spec)
      : app(app), args(args), spec(spec) {}

  AppState& app;
  const nlohmann::json& args;  // the page's argument object
  const CommandSpec& spec;

  // --- Arguments: by key; a missing or undecodable one throws ArgumentError. ---------------------
  const nlohmann::json& required(std::string_view key) const;
  // The member, or nullptr when it is missing or null.
  const nlohmann::json* optional(std::string_view key) const;
  std::string text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  // A JSON integer within the signed 64-bit range (15.0, "15" or null are refused).
  std::int64_t integer(std::string_view key) const;
  std::optional<std::int64_t> opt_integer(std::string_view key) const;
  bool boolean(std::string_view key) const;
  // The plain-text error for `key`, for readers of richer arguments (a request object).
  ArgumentError bad_argument(std::string_view key, std::string_view why) const;

  // --- The frame ---------------------------------------------------------------------------------
  // Begins the in-flight count by hand (commands that write without a transaction of their own).
  InFlightGuard begin_actions() const { return app.inflight.begin(); }

  // Own (pooled) connection, one command transaction around `op`; the in-flight count is held from before
  // the connection opens until the transaction ended when the table says the command takes
  // actions. Errors propagate (the frame turns them into the rejection).
  template <class F>
  auto transaction(F&& op) {
    InFlightGuard guard;
    if (spec.takes_actions) guard = begin_actions();
    DbLease lease = bridge_open_db(app);
    Db& db = lease;
    // The guard ends before the connection closes.
    struct EndFirst {
      InFlightGuard& guard;
      ~EndFirst() { guard.end(); }
    } end_first{guard};
    return command_transaction(db, app, std::forward<F>(op));
  }
};

// Reads a JSON integer as a signed 64-bit value, or nothing when it is not one.
std::optional<std::int64_t> json_int64(const nlohmann::json& value);

}  // namespace pendro
