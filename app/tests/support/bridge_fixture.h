// The dispatcher on a fresh database in a temporary folder, the fake platform, the zone
// Europe/Paris and a clock the test moves. Commands go in as JSON, as the page sends them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "command_calls.h"
#include "bridge/dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {

class BridgeTest : public ::testing::Test, protected CommandCalls {
 protected:
  BridgeTest()
      : CommandCalls(dispatcher_),
        db_path_(dir_.file("pendro.db")),
        dispatcher_(platform_, paris(), {.db_path = db_path_, .clock = [this] { return now_.load(); }}) {}

  std::string err_code(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    nlohmann::json rejection = err(name, args);
    return rejection.is_object() ? rejection["code"].get<std::string>() : "plain: " + rejection.dump();
  }

  void set_now(std::int64_t now) { now_ = now; }
  void set_now(const std::string& paris_local) { now_ = paris_at(paris_local); }
  std::uint64_t inflight() { return dispatcher_.state().inflight.count(); }
  // A connection of the test's own on the same file.
  Db open() { return open_db(db_path_); }

  TempDir dir_;
  std::string db_path_;
  std::atomic<std::int64_t> now_{paris_at("2026-05-12 09:00")};
  FakePlatform platform_;
  Dispatcher dispatcher_;
};

inline nlohmann::json named(const std::string& name) { return {{"request", {{"name", name}}}}; }

}  // namespace pendro::testing
