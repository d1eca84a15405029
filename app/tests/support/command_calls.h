// What every dispatcher fixture does with a command: send it as the page does (a name and JSON
// arguments), wait for the answer, and check that it succeeded or failed; plus the rejection
// object tests compare with, and an environment variable set for one test only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/dispatcher.h"

namespace pendro::testing {

// Sends a command and waits for its answer; an unknown name fails the test.
inline Answer call_command(Dispatcher& dispatcher, const std::string& name, const nlohmann::json& args) {
  std::promise<Answer> answered;
  auto answer = answered.get_future();
  bool known = dispatcher.invoke(name, args, [&answered](Answer a) { answered.set_value(std::move(a)); });
  EXPECT_TRUE(known) << name;
  if (!known) return {false, "\"unknown command\""};
  return answer.get();
}

// The result of a command that must succeed.
inline nlohmann::json ok_command(Dispatcher& dispatcher, const std::string& name, const nlohmann::json& args) {
  Answer answer = call_command(dispatcher, name, args);
  EXPECT_TRUE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
  return answer.value();
}

// The rejection of a command that must fail: the {code, message} object, or a plain JSON string.
inline nlohmann::json err_command(Dispatcher& dispatcher, const std::string& name, const nlohmann::json& args) {
  Answer answer = call_command(dispatcher, name, args);
  EXPECT_FALSE(answer.ok) << name << " " << args.dump() << " -> " << answer.json;
  return answer.value();
}

// The three calls as fixture members, for a fixture that owns its dispatcher: the fixture passes
// its own member, which is only used once the fixture is built.
class CommandCalls {
 public:
  explicit CommandCalls(Dispatcher& dispatcher) : calls_to_(dispatcher) {}

  // Sent as the page sends them; ok and err also check that the command succeeded or failed.
  Answer call(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    return call_command(calls_to_, name, args);
  }
  nlohmann::json ok(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    return ok_command(calls_to_, name, args);
  }
  nlohmann::json err(const std::string& name, const nlohmann::json& args = nlohmann::json::object()) {
    return err_command(calls_to_, name, args);
  }

 private:
  Dispatcher& calls_to_;
};

inline nlohmann::json refusal(const std::string& code, const std::string& message) {
  return {{"code", code}, {"message", message}};
}
// A refusal with the facts it was raised on.
inline nlohmann::json refusal(const std::string& code, const std::string& message, nlohmann::json facts) {
  return {{"code", code}, {"message", message}, {"facts", std::move(facts)}};
}

// Sets (or, with none, removes) one environment variable and puts it back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace pendro::testing
