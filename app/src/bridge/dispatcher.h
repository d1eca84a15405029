// The single entry point for the page's command calls.
//
//   Dispatcher dispatcher(platform, zone, {.db_path = db_path()});   // system clock, 4 threads
//   bool known = dispatcher.invoke_json("start", R"({"request":{"name":"Relecture"}})",
//                                       [](Answer answer) { /* post to the main thread */ });
//
// `invoke` returns false for an unknown name and then never calls `reply` (the shell rejects with
// its own text). For a known name `reply` is called exactly once: on the calling thread before
// `invoke` returns for the three main-thread commands, on a pool thread for every other one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/app_state.h"

namespace pendro {

class LocalZone;
class Platform;
struct CommandSpec;

// One answer to the page. `json` is compact JSON text: the result when `ok`, else the rejection,
// either the {"code","message"} object or a JSON string (a plain-text rejection).
struct Answer {
  bool ok = false;
  std::string json;
  nlohmann::json value() const { return nlohmann::json::parse(json); }
};

using Reply = std::function<void(Answer)>;

// Runs one command to its answer: arguments, frame, errors. Used by the dispatcher; public for
// callers that run a command on their own thread.
Answer run_command(AppState& app, const CommandSpec& spec, const nlohmann::json& args);

class Dispatcher {
 public:
  struct Options {
    std::string db_path;          // each command borrows a connection of its own on it
    Clock clock = system_now;     // read once per transaction
    std::size_t threads = 4;      // the blocking pool's most threads, started as work arrives
  };

  Dispatcher(Platform& platform, const LocalZone& zone, Options options);
  // Waits for the commands still running.
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  bool invoke(std::string_view name, nlohmann::json args, Reply reply);
  // The same with the arguments as JSON text; undecodable text is rejected with a plain text.
  bool invoke_json(std::string_view name, std::string_view args_json, Reply reply);

  // The managed state shared with the ticker and the menu actions (in-flight count, tray flag).
  AppState& state() { return *state_; }
  // Returns when every command started so far has answered (tests and the driver).
  void wait_all();

 private:
  struct Pool;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace pendro
