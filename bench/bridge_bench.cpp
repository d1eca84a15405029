// What the page's commands cost through the dispatcher (JSON text in, JSON text out, a pool thread,
// a pooled connection, the command's own transaction), each against a bare
// "BEGIN IMMEDIATE; INSERT; COMMIT" on a connection of its own (no pragmas) to the same file. The
// bare write is timed in the same rounds as the commands, so a busy machine moves both alike. Run
// on a one-month and on a five-year history: the ratios should not depend on the history's length.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "bridge/dispatcher.h"
#include "five_year_db.h"
#include "platform/fake/fake_platform.h"
#include "store/db.h"
#include "time/dates.h"
#include "time/zone.h"
#include "timing.h"

using namespace pendro;

using bench::median;
using bench::micros_since;
using Steady = bench::Clock;

namespace {

struct Row {
  const char* name;
  double target;  // at most this many bare writes
};

const Row kRows[] = {{"start", 3}, {"switch", 3}, {"snapshot", 3}, {"pause", 3}, {"resume", 3}, {"stop", 3},
                     {"stats all time", 40}, {"export_period 400 days CSV", 15}, {"export_period 400 days JSON", 15}};

// Median ratio and median microseconds of each command on one history.
struct Measured {
  double bare_us = 0;
  std::map<std::string, double> us;
  int entries = 0;
};

Measured measure(const bench::HistoryShape& shape, const LocalZone& zone, int runs, const std::string& folder) {
  const std::int64_t start_of_run = 1781164800 + 7 * 3600;  // Thursday 2026-06-11 09:00 in Paris
  const std::string path = folder + "/pendro.db";
  Measured out;
  out.entries = bench::build_history(path, zone, start_of_run, shape).entries;
  {
    Db db = Db::open_raw(path);
    db.exec("CREATE TABLE IF NOT EXISTS bench_bare (v INTEGER)");
  }
  Db bare = Db::open_raw(path);
  // The running program always holds one more connection: the ticker's, for its change counter.
  Db ticker = open_db(path);
  read_data_version(ticker);

  FakePlatform platform;
  std::atomic<std::int64_t> now{start_of_run};
  Dispatcher dispatcher(platform, zone, {.db_path = path, .clock = [&now] { return now.load(); }});
  std::map<std::string, std::vector<double>> samples;
  std::vector<double> bare_us;
  int bare_value = 0;
  auto bare_write = [&](bool keep) {
    auto t = Steady::now();
    bare.exec("BEGIN IMMEDIATE");
    bare.run("INSERT INTO bench_bare (v) VALUES (?1)", ++bare_value);
    bare.exec("COMMIT");
    if (keep) bare_us.push_back(micros_since(t));
  };
  auto timed = [&](const char* row, const char* name, const std::string& args, bool keep) {
    std::promise<Answer> answered;
    auto t = Steady::now();
    dispatcher.invoke_json(name, args, [&](Answer a) { answered.set_value(std::move(a)); });
    Answer answer = answered.get_future().get();
    double us = micros_since(t);
    if (!answer.ok) {
      std::fprintf(stderr, "%s failed: %s\n", name, answer.json.c_str());
      std::exit(1);
    }
    if (keep) samples[row].push_back(us);
  };

  for (int i = 0; i < runs + 3; ++i) {
    bool keep = i >= 3;
    bare_write(keep);
    now += 60;
    timed("start", "start", R"({"request":{"parent_monday_id":"T-1001","subtask":"Front"}})", keep);
    now += 60;
    timed("switch", "switch", R"({"request":{"name":"Libre 250"}})", keep);
    now += 1;
    timed("snapshot", "snapshot", "{}", keep);
    now += 60;
    timed("pause", "pause", "{}", keep);
    now += 60;
    timed("resume", "resume", "{}", keep);
    now += 60;
    timed("stop", "stop", "{}", keep);
  }
  const std::string to = local_date_text(zone, now);
  const std::string from = add_days(to, -399);
  const std::string period = R"({"from":")" + from + R"(","to":")" + to + R"(","format":")";
  for (int i = 0; i < runs / 5 + 2; ++i) {
    bool keep = i >= 2;
    bare_write(keep);
    timed("stats all time", "stats", R"({"range":"all"})", keep);
    timed("export_period 400 days CSV", "export_period", period + R"(csv"})", keep);
    timed("export_period 400 days JSON", "export_period", period + R"(json"})", keep);
  }
  out.bare_us = median(bare_us);
  for (auto& [name, list] : samples) out.us[name] = median(list);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  auto zone = named_zone("Europe/Paris");
  bench::ScratchFolder folder;
  // The export writes into the downloads folder under HOME.
  std::filesystem::create_directories(folder.file("home/Downloads"));
  ::setenv("HOME", folder.file("home").c_str(), 1);
  std::filesystem::create_directories(folder.file("month"));
  std::filesystem::create_directories(folder.file("years"));
  Measured month = measure(bench::one_month(), *zone, runs, folder.file("month"));
  Measured years = measure(bench::HistoryShape{}, *zone, runs, folder.file("years"));

  std::printf("bridge bench: median of %d runs (stats and exports: %d); one month = %d entries, five years = %d\n",
              runs, runs / 5, month.entries, years.entries);
  std::printf("%-30s %9s %7s %9s %7s %7s\n", "command (JSON in, JSON out)", "month us", "x bare", "5 yrs us", "x bare",
              "target");
  std::printf("%-30s %9.1f %7.2f %9.1f %7.2f\n", "bare BEGIN IMMEDIATE/INSERT/COMMIT", month.bare_us, 1.0, years.bare_us,
              1.0);
  for (const Row& row : kRows) {
    double m = month.us[row.name], y = years.us[row.name];
    std::printf("%-30s %9.1f %7.2f %9.1f %7.2f %7.0f\n", row.name, m, m / month.bare_us, y, y / years.bare_us,
                row.target);
  }
  return 0;
}
