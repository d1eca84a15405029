#include "test_db.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "time/dates.h"

namespace pendro::testing {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("pendro-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

const LocalZone& paris() {
  static const std::unique_ptr<LocalZone> zone = named_zone("Europe/Paris");
  return *zone;
}

std::int64_t paris_at(const std::string& local) {
  auto day = parse_day_number(local.substr(0, 10));
  if (!day || local.size() < 16) throw std::invalid_argument("bad local time: " + local);
  int h = std::stoi(local.substr(11, 2));
  int m = std::stoi(local.substr(14, 2));
  int s = local.size() >= 19 ? std::stoi(local.substr(17, 2)) : 0;
  std::int64_t wall = *day * 86400 + h * 3600 + m * 60 + s;
  // Try the offsets either side; the first that reads back as the same wall time wins.
  for (std::int64_t offset : {7200, 3600}) {
    std::int64_t t = wall - offset;
    if (t + paris().utc_offset(t) == wall) return t;
  }
  return wall - 3600;  // inside the spring gap: an hour that does not exist; take winter time
}

void DbTest::SetUp() {
  path_ = dir_.file("pendro.db");
  db_ = std::make_unique<Db>(open_db(path_));
}

}  // namespace pendro::testing
