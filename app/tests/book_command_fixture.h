// Commands called as the page calls them: through the dispatcher with JSON arguments, against a
// fresh database file, the zone "Europe/Paris", a clock the test sets and the recording platform.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

#include <nlohmann/json.hpp>

#include "db.h"
#include "dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {

class CommandTest : public ::testing::Test {
 protected:
  CommandTest()
      : path_(dir_.file("pendro.db")),
        dispatcher_(platform_, paris(), {.db_path = path_, .clock = [this] { return now_.load(); }}) {}

  void set_now(const std::string& local) { now_ = paris_at(local); }

  Answer call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    std::promise<Answer> promise;
    auto future = promise.get_future();
    bool known = dispatcher_.invoke(name, args, [&promise](Answer answer) { promise.set_value(std::move(answer)); });
    EXPECT_TRUE(known) << name;
    if (!known) return Answer{false, "\"unknown command\""};
    return future.get();
  }

  // The result of a command that must succeed.
  nlohmann::json ok(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    Answer answer = call(name, args);
    EXPECT_TRUE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
    return answer.value();
  }

  // The rejection of a command that must fail: the {code, message} object, or a plain text.
  nlohmann::json err(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    Answer answer = call(name, args);
    EXPECT_FALSE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
    return answer.value();
  }

  // A connection of the test's own, for looking at (or arranging) the rows directly.
  Db db() { return open_db(path_); }
  std::int64_t count(const std::string& sql) { return db().query_int(sql); }

  TempDir dir_;
  std::string path_;
  std::atomic<std::int64_t> now_{paris_at("2026-03-10 18:00")};
  FakePlatform platform_;
  Dispatcher dispatcher_;
};

inline nlohmann::json refusal(const std::string& code, const std::string& message) {
  return {{"code", code}, {"message", message}};
}

}  // namespace pendro::testing
