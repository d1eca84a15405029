// The dispatcher on the recording platform with a fixed clock, and environment variables set for
// one test only: what the feedback and updater-log commands read.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {

// Sets (or, with none, removes) one environment variable and puts it back at the end.
class ScopedEnv {
 public:
  // The old value is copied into old_ before setenv, because the pointer getenv returns may not
  // survive a later change to the environment.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Restores the saved value, or removes the variable if it was absent before, so a test leaves
  // the environment as it found it.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Copying is deleted so that two destructors cannot each restore the variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals are used for
  // it here.
  const char* name_;
  std::optional<std::string> old_;
};

// Builds a real Dispatcher over a FakePlatform, with XDG_STATE_HOME pointed into a temporary
// folder and a clock that returns now_.
class FeedbackCommandTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order: dir_ must exist before state_home_ and
  // dispatcher_ take paths from it, and the clock lambda reads now_ at each call, so a test can
  // move time by assigning now_.
  FeedbackCommandTest()
      : state_home_("XDG_STATE_HOME", dir_.file("state")),
        dispatcher_(platform_, paris(), {.db_path = dir_.file("data/pendro.db"), .clock = [this] { return now_; }}) {}

  Answer call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    std::promise<Answer> answered;
    // The callback captures answered by reference, so call waits on the future before returning,
    // while the promise is still alive.
    bool known = dispatcher_.invoke(name, args, [&](Answer answer) { answered.set_value(std::move(answer)); });
    EXPECT_TRUE(known) << name;
    // For a name the dispatcher does not know, a failed Answer holding the JSON string "unknown"
    // is returned instead of waiting.
    if (!known) return {false, "\"unknown\""};
    return answered.get_future().get();
  }
  nlohmann::json ok(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    Answer answer = call(name, args);
    EXPECT_TRUE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
    return answer.value();
  }
  nlohmann::json err(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    Answer answer = call(name, args);
    EXPECT_FALSE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
    return answer.value();
  }

  // The log folder under the XDG_STATE_HOME set by state_home_.
  std::filesystem::path log_folder() const { return dir_.path() / "state" / "com.brovi.pendro"; }

  TempDir dir_;
  ScopedEnv state_home_;
  std::int64_t now_ = 1772352309;  // 2026-03-01T08:05:09Z
  FakePlatform platform_;
  Dispatcher dispatcher_;
};

inline nlohmann::json refusal(const std::string& code, const std::string& message) {
  return {{"code", code}, {"message", message}};
}

}  // namespace pendro::testing
