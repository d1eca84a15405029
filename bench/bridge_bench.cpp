// What the page's commands cost through the dispatcher (JSON text in, JSON text out, a pool thread,
// the command's own connection and transaction) on a five-year database, each against a bare
// "BEGIN IMMEDIATE; INSERT; COMMIT" on an open connection to the same file, measured in the same run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "store/db.h"
#include "bridge/dispatcher.h"
#include "five_year_db.h"
#include "timing.h"
#include "platform/fake/fake_platform.h"
#include "time/zone.h"

using namespace pendro;

using bench::median;
using bench::micros_since;
using Steady = bench::Clock;

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  auto zone = named_zone("Europe/Paris");
  const std::int64_t start_of_run = 1781164800 + 7 * 3600;  // 2026-06-11 09:00 in Paris

  bench::ScratchFolder folder;
  const std::string path = folder.file("pendro.db");
  bench::BuiltHistory history = bench::build_history(path, *zone, start_of_run);

  {
    Db db = Db::open_raw(path);
    db.exec("CREATE TABLE IF NOT EXISTS bench_bare (v INTEGER)");
  }
  std::vector<double> bare_us;
  {
    Db bare = Db::open_raw(path);
    for (int i = 0; i < runs + 3; ++i) {
      auto t = Steady::now();
      bare.exec("BEGIN IMMEDIATE");
      bare.run("INSERT INTO bench_bare (v) VALUES (?1)", i);
      bare.exec("COMMIT");
      if (i >= 3) bare_us.push_back(micros_since(t));
    }
  }

  // The running program always holds one more connection: the ticker's, for its change counter.
  // Without it every command's close would be the last one and would checkpoint the journal.
  Db ticker = open_db(path);
  read_data_version(ticker);

  FakePlatform platform;
  std::atomic<std::int64_t> now{start_of_run};
  Dispatcher dispatcher(platform, *zone, {.db_path = path, .clock = [&now] { return now.load(); }});
  auto timed = [&](const char* name, const char* args, std::vector<double>& into, bool keep) {
    std::promise<Answer> answered;
    auto t = Steady::now();
    dispatcher.invoke_json(name, args, [&](Answer a) { answered.set_value(std::move(a)); });
    Answer answer = answered.get_future().get();
    double us = micros_since(t);
    if (!answer.ok) {
      std::fprintf(stderr, "%s failed: %s\n", name, answer.json.c_str());
      std::exit(1);
    }
    if (keep) into.push_back(us);
  };

  std::vector<double> start_us, switch_us, stop_us, snapshot_us;
  for (int i = 0; i < runs + 3; ++i) {
    bool keep = i >= 3;
    now += 60;
    timed("start", R"({"request":{"parent_monday_id":"T-1001","subtask":"Front"}})", start_us, keep);
    now += 60;
    timed("switch", R"({"request":{"name":"Libre 250"}})", switch_us, keep);
    now += 1;
    timed("snapshot", "{}", snapshot_us, keep);
    now += 60;
    timed("stop", "{}", stop_us, keep);
  }

  double bare = median(bare_us);
  std::printf("bridge bench: %d entries, %d lots, %d projects; median of %d runs\n", history.entries, history.lots,
              history.projects, runs);
  std::printf("%-34s %10s %8s\n", "command (JSON in, JSON out)", "median us", "x bare");
  auto row = [&](const char* name, double us) { std::printf("%-34s %10.1f %8.2f\n", name, us, us / bare); };
  row("bare BEGIN IMMEDIATE/INSERT/COMMIT", bare);
  row("start", median(start_us));
  row("switch", median(switch_us));
  row("stop", median(stop_us));
  row("snapshot", median(snapshot_us));
  std::printf("target: each command at most 5x bare\n");
  return 0;
}
