// A database with five years of history (about 25,000 entries on 300 lots in 10 projects), for
// benchmarks that need a store of realistic size. The history stops before the given day.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pendro {
class LocalZone;
}

namespace pendro::bench {

struct HistoryShape {
  int days = 5 * 365 + 1;  // five years
  int projects = 10;  // the seeded default project included
  int lots = 300;
  int parents = 120;  // lots beyond the parents' share carry a free name only
  int entries = 25000;
};

struct BuiltHistory {
  int projects = 0;
  int lots = 0;
  int entries = 0;
  std::int64_t first_start = 0;
  std::int64_t last_end = 0;
};

// Creates (or replaces) the file at `path`, migrates it and fills it in one transaction: work days
// (Monday to Friday) from `days` back up to the day before `now`, each from 8:00 local with
// entries of 10 to 30 minutes and short gaps; days before the last week are closed. The same
// shape and `now` always give the same rows.
BuiltHistory build_history(const std::string& path, const LocalZone& zone, std::int64_t now,
                           const HistoryShape& shape = {});

// The same catalog with one month of history at the same pace (about 410 entries).
inline HistoryShape one_month() {
  HistoryShape shape;
  shape.entries = shape.entries * 30 / shape.days;
  shape.days = 30;
  return shape;
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace pendro::bench
