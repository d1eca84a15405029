// Commands called as the page calls them: through the dispatcher with JSON arguments, against a
// fresh database file, the zone "Europe/Paris", a clock the test sets and the recording platform.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "command_calls.h"
#include "store/db.h"
#include "bridge/dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {

class CommandTest : public ::testing::Test, protected CommandCalls {
 protected:
  CommandTest()
      : CommandCalls(dispatcher_),
        path_(dir_.file("pendro.db")),
        dispatcher_(platform_, paris(), {.db_path = path_, .clock = [this] { return now_.load(); }}) {}

  void set_now(const std::string& local) { now_ = paris_at(local); }

  // A connection of the test's own, for looking at (or arranging) the rows directly.
  Db db() { return open_db(path_); }
  std::int64_t count(const std::string& sql) { return db().query_int(sql); }

  TempDir dir_;
  std::string path_;
  std::atomic<std::int64_t> now_{paris_at("2026-03-10 18:00")};
  FakePlatform platform_;
  Dispatcher dispatcher_;
};

}  // namespace pendro::testing
