// A real database file in a fresh temporary folder, the zone "Europe/Paris" and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "store/context.h"
#include "store/db.h"
#include "time/zone.h"

namespace pendro::testing {

// A folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

const LocalZone& paris();

// The instant of a Paris wall-clock time, for example paris_at("2026-03-29 01:30").
// Accepts "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; the earlier of two readings wins on the
// day summer time ends.
std::int64_t paris_at(const std::string& local);

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A context on the open connection at the given instant (no transaction is begun).
  OpContext ctx(std::int64_t now) { return OpContext{db(), paris(), now}; }
  Db& db() { return *db_; }
  // Opens a second connection on the same file.
  Db open_again() { return open_db(path_); }
  const std::string& path() const { return path_; }

  TempDir dir_;
  std::string path_;
  std::unique_ptr<Db> db_;
};

}  // namespace pendro::testing
