// The dispatcher on the recording platform with a fixed clock, and environment variables set for
// one test only: what the feedback and updater-log commands read.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "command_calls.h"
#include "bridge/dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {

class FeedbackCommandTest : public ::testing::Test, protected CommandCalls {
 protected:
  FeedbackCommandTest()
      : CommandCalls(dispatcher_),
        state_home_("XDG_STATE_HOME", dir_.file("state")),
        dispatcher_(platform_, paris(), {.db_path = dir_.file("data/pendro.db"), .clock = [this] { return now_; }}) {}

  std::filesystem::path log_folder() const { return dir_.path() / "state" / "com.brovi.pendro"; }

  TempDir dir_;
  ScopedEnv state_home_;
  std::int64_t now_ = 1772352309;  // 2026-03-01T08:05:09Z
  FakePlatform platform_;
  Dispatcher dispatcher_;
};

}  // namespace pendro::testing
