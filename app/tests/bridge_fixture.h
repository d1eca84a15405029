// The dispatcher on a fresh database in a temporary folder, the fake platform, the zone
// Europe/Paris and a clock the test moves. Commands go in as JSON, as the page sends them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest()
      : db_path_(dir_.file("pendro.db")),
        dispatcher_(platform_, paris(), {.db_path = db_path_, .clock = [this] { return now_.load(); }}) {}

  // Sends a command and waits for its answer.
  Answer call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    std::promise<Answer> answered;
    bool known = dispatcher_.invoke(name, args, [&](Answer answer) { answered.set_value(std::move(answer)); });
    EXPECT_TRUE(known) << name;
    if (!known) return {false, "\"unknown\""};
    return answered.get_future().get();
  }
  // The result of a command that must succeed.
  nlohmann::json ok(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    Answer answer = call(name, args);
    EXPECT_TRUE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
    return answer.value();
  }
  // The rejection of a command that must fail: the {code, message} object or a JSON string.
  nlohmann::json err(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    Answer answer = call(name, args);
    EXPECT_FALSE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
    return answer.value();
  }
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
