// What the reports cost on a five-year database, each figure against a bare
// "BEGIN IMMEDIATE; INSERT; COMMIT" on a fresh connection to the same file, measured in the same run.
// Target: statistics over all time within 100 times the bare write.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "store/context.h"
#include "time/dates.h"
#include "store/db.h"
#include "reports/export.h"
#include "reports/export_file.h"
#include "five_year_db.h"
#include "timing.h"
#include "stopwatch/settle.h"
#include "reports/stats.h"
#include "reports/week.h"
#include "time/zone.h"

using namespace pendro;

namespace {

using bench::Clock;

// Two unmeasured calls precede each series, so connection caches and file pages are warm when
// timing starts.
constexpr int kWarmUp = 2;

double median_us(int runs, const std::function<void(int)>& f) { return bench::median_us(runs, kWarmUp, f); }

}  // namespace

int main(int argc, char** argv) {
  // At least 3 runs; a non-numeric argument gives 0 from atoi and so becomes 3.
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
  auto zone = named_zone("Europe/Paris");
  const std::int64_t now = 1781164800 + 7 * 3600;  // Thursday 2026-06-11 09:00 in Paris

  bench::ScratchFolder folder;
  const std::string path = folder.file("pendro.db");
  bench::BuiltHistory history = bench::build_history(path, *zone, now);
  {
    Db db = Db::open_raw(path);
    db.exec("CREATE TABLE IF NOT EXISTS bench_bare (v INTEGER)");
  }
  Db bare = Db::open_raw(path);
  // At least 100 samples whatever runs says: with 30 runs the bare write still gets 100.
  double bare_us = median_us(std::max(runs, 100), [&](int i) {
    bare.exec("BEGIN IMMEDIATE");
    bare.run("INSERT INTO bench_bare (v) VALUES (?1)", i);
    bare.exec("COMMIT");
  });

  Db db = open_db(path);
  // The command's whole transaction: settle, read, compute, commit.
  auto in_transaction = [&](const std::function<void(const OpContext&)>& work) {
    OpContext ctx{db, *zone, now};
    Transaction tx(db);
    settle(ctx);
    work(ctx);
    tx.commit();
  };
  std::int64_t all_total = 0;
  double stats_all_us = median_us(runs, [&](int) {
    // The total is kept and printed at the end, so the result of the work is used.
    in_transaction([&](const OpContext& ctx) { all_total = load_stats(ctx, StatsRange::all).total; });
  });
  double stats_year_us = median_us(runs, [&](int) {
    in_transaction([&](const OpContext& ctx) { (void)load_stats(ctx, StatsRange::year); });
  });
  double stats_week_us = median_us(runs, [&](int) {
    in_transaction([&](const OpContext& ctx) { (void)load_stats(ctx, StatsRange::last_7_days); });
  });
  double week_us = median_us(runs, [&](int) {
    in_transaction([&](const OpContext& ctx) { (void)load_week_report(ctx, std::string("2026-06-08")); });
  });
  const std::string to = local_date_text(*zone, now);
  // from is to minus (kExportMaxDays - 1) days: with 400, the range spans 400 dates counting both
  // ends.
  const std::string from = add_days(to, -(kExportMaxDays - 1));
  std::size_t json_bytes = 0;
  double export_csv_us = median_us(runs, [&](int) {
    std::string text;
    in_transaction([&](const OpContext& ctx) { text = export_csv(load_export_days(ctx, from, to)); });
    // Writing the file happens outside the transaction but inside the timed call, so each export
    // figure includes it.
    write_export_file(folder.file("downloads"), from, to, ExportFormat::csv, text);
  });
  double export_json_us = median_us(runs, [&](int) {
    std::string text;
    in_transaction([&](const OpContext& ctx) { text = export_json(load_export_days(ctx, from, to)); });
    // Holds the size of the last run's JSON, printed in the closing line.
    json_bytes = text.size();
    write_export_file(folder.file("downloads"), from, to, ExportFormat::json, text);
  });

  std::printf("reports bench: %d entries, %d lots, %d projects; median of %d runs\n", history.entries, history.lots,
              history.projects, runs);
  std::printf("%-40s %10s %8s\n", "operation", "median us", "x bare");
  // Each figure is divided by the bare write measured in this same run.
  auto row = [&](const char* name, double us) { std::printf("%-40s %10.1f %8.2f\n", name, us, us / bare_us); };
  row("bare BEGIN IMMEDIATE/INSERT/COMMIT", bare_us);
  row("stats all time (settle, read, compute)", stats_all_us);
  row("stats year", stats_year_us);
  row("stats 7 days", stats_week_us);
  row("week report", week_us);
  row("export 400 days CSV (with the file)", export_csv_us);
  row("export 400 days JSON (with the file)", export_json_us);
  // The total is cast to long long to match %lld.
  std::printf("all-time total %lld s, JSON export %zu bytes; target: stats all time under 100x bare\n",
              static_cast<long long>(all_total), json_bytes);
  return 0;
}
