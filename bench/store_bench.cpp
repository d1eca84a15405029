// What the time store costs on a five-year database, each figure against a bare
// "BEGIN IMMEDIATE; INSERT; COMMIT" on a fresh connection to the same file, measured in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "store/context.h"
#include "store/db.h"
#include "five_year_db.h"
#include "timing.h"
#include "stopwatch/settle.h"
#include "stopwatch/state.h"
#include "stopwatch/timeline.h"
#include "time/zone.h"

using namespace pendro;

namespace {

using bench::Clock;

constexpr int kWarmUp = 3;

double median_us(int runs, const std::function<void(int)>& f) { return bench::median_us(runs, kWarmUp, f); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  auto zone = named_zone("Europe/Paris");
  // A Thursday morning in spring: the history ends the evening before.
  const std::int64_t now = 1781164800 + 7 * 3600;  // 2026-06-11 09:00 in Paris

  bench::ScratchFolder folder;
  const std::string path = folder.file("pendro.db");
  auto built_at = Clock::now();
  bench::BuiltHistory history = bench::build_history(path, *zone, now);
  double build_ms = std::chrono::duration<double, std::milli>(Clock::now() - built_at).count();

  // The reference: a connection opened without pragmas, one immediate write.
  {
    Db db = Db::open_raw(path);
    db.exec("CREATE TABLE IF NOT EXISTS bench_bare (v INTEGER)");
  }
  Db bare = Db::open_raw(path);
  double bare_us = median_us(runs, [&](int i) {
    bare.exec("BEGIN IMMEDIATE");
    bare.run("INSERT INTO bench_bare (v) VALUES (?1)", i);
    bare.exec("COMMIT");
  });

  double open_us = median_us(runs, [&](int) { Db db = open_db(path); });

  Db db = open_db(path);
  double start_stop_us = median_us(runs, [&](int i) {
    // Two minutes apart, so each run starts after the previous one ended.
    std::int64_t at = now + static_cast<std::int64_t>(i + 1) * 120;
    OpContext ctx{db, *zone, at};
    Transaction tx(db);
    settle(ctx);
    StartLotRequest request;
    request.lot.parent_monday_id = "T-1001";
    request.at = at - 60;
    start_lot(ctx, request);
    stop_open_entry(ctx);
    tx.commit();
  });

  // Reading the state while a lot runs, as the live snapshot and the ticker do.
  std::int64_t later = now + static_cast<std::int64_t>(runs + kWarmUp + 2) * 120;
  {
    OpContext ctx{db, *zone, later};
    Transaction tx(db);
    settle(ctx);
    StartLotRequest request;
    request.lot.name = "Libre 250";
    start_lot(ctx, request);
    tx.commit();
  }
  std::size_t recent = 0;
  double state_us = median_us(runs, [&](int i) {
    OpContext ctx{db, *zone, later + 60 + i};
    Transaction tx(db);
    settle(ctx);
    CurrentState state = current_state(ctx);
    recent = recent_lots(ctx, 8).size();
    tx.commit();
    (void)state;
  });

  std::printf("store bench: %d entries, %d lots, %d projects (built in %.0f ms); median of %d runs\n",
              history.entries, history.lots, history.projects, build_ms, runs);
  std::printf("%-34s %10s %8s\n", "operation", "median us", "x bare");
  auto row = [&](const char* name, double us) { std::printf("%-34s %10.1f %8.2f\n", name, us, us / bare_us); };
  row("bare BEGIN IMMEDIATE/INSERT/COMMIT", bare_us);
  row("open connection with pragmas", open_us);
  row("settle + start + stop (one tx)", start_stop_us);
  row("settle + current state + 8 recent", state_us);
  std::printf("recent lots read: %zu; target: every figure at most 5x bare\n", recent);
  return 0;
}
