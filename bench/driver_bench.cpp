// What a whole command-line session costs: `pendro-driver` started, given its lines, ended. An
// empty session, and start + stop + delete in one session, against Timewarrior doing the same in
// three processes (`timew start lot250 10min ago`, `timew stop`, `timew delete @1`) on the same history (each
// entry an interval). Timewarrior comes from Debian (`bash bench/driver_bench.sh` installs it);
// without it the comparison is left out. Run on a one-month and on a five-year history.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "five_year_db.h"
#include "store/db.h"
#include "time/zone.h"
#include "timing.h"

// The environment handed to every child, so the TIMEWARRIORDB value set before the timew runs
// reaches them.
extern char** environ;

using namespace pendro;
using bench::median;
using bench::micros_since;
using Steady = bench::Clock;

namespace {

// One instant shared by the history build and, through --now, by every driver session, so each run
// sees the same clock.
constexpr std::int64_t kNow = 1781164800 + 7 * 3600;  // Thursday 2026-06-11 09:00 in Paris

// Runs the program to its end with standard input from `input`; false when it did not exit 0.
bool run(const std::vector<std::string>& argv, const std::string& input) {
  // Standard input comes from the given file; output and errors go to /dev/null so the child's
  // printing stays out of the bench's table.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH, so "true" and "timew" resolve by name; a nonzero rc means no child
  // was started and there is nothing to wait for.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // A child ended by a signal fails WIFEXITED and counts as a failure.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Formats the instant in UTC as YYYYMMDDTHHMMSSZ: 16 characters, well inside the 32-byte buffer.
std::string utc_stamp(std::int64_t instant) {
  std::time_t t = static_cast<std::time_t>(instant);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
  return text;
}

// Timewarrior's data folder with one interval per entry of the database, one file per month.
void write_timewarrior_data(const std::string& db_path, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "data");
  std::ofstream(folder / "timewarrior.cfg") << "confirmation = off\nverbose = off\n";
  Db db = open_db(db_path);
  // Open entries are left out because each data line needs an end; start order keeps each month
  // file in time order.
  Stmt rows = db.prepare("SELECT start_at, end_at, lot_id FROM entries WHERE end_at IS NOT NULL ORDER BY start_at");
  std::map<std::string, std::ofstream> files;
  while (rows.step()) {
    std::string start = utc_stamp(rows.int64(0));
    // The first six characters of the stamp, YYYYMM, give the month file YYYY-MM.data.
    std::string month = start.substr(0, 4) + "-" + start.substr(4, 2);
    // Each month file is opened once and stays open in the map until the function returns.
    auto [it, added] = files.try_emplace(month);
    if (added) it->second.open(folder / "data" / (month + ".data"));
    it->second << "inc " << start << " - " << utc_stamp(rows.int64(1)) << " # lot" << rows.int64(2) << "\n";
  }
}

bool have_timewarrior() { return std::system("command -v timew > /dev/null 2>&1") == 0; }

struct Figures {
  double empty_us = 0, pendro_us = 0, timew_us = 0, true_us = 0;
};

Figures measure(const bench::HistoryShape& shape, const std::string& driver, const std::string& folder, int runs,
                bool timew) {
  auto zone = named_zone("Europe/Paris");
  const std::string db = folder + "/pendro.db";
  bench::build_history(db, *zone, kNow, shape);
  const std::string empty = folder + "/empty.txt";
  std::ofstream(empty).close();
  const std::vector<std::string> session{driver, "--db", db, "--zone", "Europe/Paris", "--now", std::to_string(kNow)};

  Figures out;
  // The cost of starting any process here, the floor under every other figure.
  out.true_us = bench::median_us(runs, 2, [&](int) { run({"true"}, empty); });
  out.empty_us = bench::median_us(runs, 2, [&](int) {
    if (!run(session, empty)) std::exit(1);
  });
  out.pendro_us = bench::median_us(runs, 2, [&](int) {
    // Read before every session, one past the largest id, and handed to delete_entry as the id the
    // session's start is expected to create; the reader is closed before the driver opens the
    // file.
    std::int64_t next_id = 0;
    {
      Db reader = open_db(db);
      next_id = reader.query_int("SELECT COALESCE(MAX(id), 0) + 1 FROM entries");
    }
    const std::string lines = folder + "/session.txt";
    // The driver's clock moves from kNow to kNow + 600 between start and stop, a ten-minute entry
    // like `timew start ... 10min ago` then `timew stop`.
    std::ofstream(lines) << R"({"cmd":"start","args":{"request":{"name":"Libre 250"}}})" << "\n"
                         << R"({"now":)" << kNow + 600 << "}\n"
                         << R"({"cmd":"stop","args":{}})" << "\n"
                         << R"({"cmd":"delete_entry","args":{"id":)" << next_id << "}}\n";
    // Any failed session ends the bench with exit 1, so no figure is printed from a broken run.
    if (!run(session, lines)) std::exit(1);
  });
  if (timew) {
    const std::string data = folder + "/timewarrior";
    // The interval data is written once per history, after the driver sessions have run on it.
    write_timewarrior_data(db, data);
    ::setenv("TIMEWARRIORDB", data.c_str(), 1);
    out.timew_us = bench::median_us(runs, 2, [&](int) {
      // && stops at the first failing process, so a failed start skips stop and delete.
      bool ok = run({"timew", "start", "lot250", "10min", "ago"}, empty) && run({"timew", "stop"}, empty) &&
                run({"timew", "delete", "@1"}, empty);
      if (!ok) {
        std::fprintf(stderr, "timew failed\n");
        std::exit(1);
      }
    });
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // At least 5 sessions; a non-numeric argument gives 0 from atoi and so becomes 5.
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
  // The driver is looked for in the same folder as this bench's own executable.
  const std::string driver = (std::filesystem::path(argv[0]).parent_path() / "pendro-driver").string();
  if (!std::filesystem::exists(driver)) {
    std::fprintf(stderr, "%s is missing: build the pendro-driver target\n", driver.c_str());
    return 1;
  }
  const bool timew = have_timewarrior();
  bench::ScratchFolder folder;
  std::filesystem::create_directories(folder.file("month"));
  std::filesystem::create_directories(folder.file("years"));
  Figures month = measure(bench::one_month(), driver, folder.file("month"), runs, timew);
  Figures years = measure(bench::HistoryShape{}, driver, folder.file("years"), runs, timew);

  std::printf("driver bench: median of %d sessions, wall time from start to exit\n", runs);
  std::printf("%-44s %10s %10s %s\n", "session", "month ms", "5 yrs ms", "target");
  auto row = [](const char* name, double m, double y, const char* target) {
    // Figures are kept in microseconds and printed in milliseconds.
    std::printf("%-44s %10.2f %10.2f %s\n", name, m / 1000, y / 1000, target);
  };
  row("/bin/true (the cost of any process here)", month.true_us, years.true_us, "");
  row("empty driver session", month.empty_us, years.empty_us, "<= 10 ms");
  row("start + stop + delete, one driver session", month.pendro_us, years.pendro_us, "< Timewarrior");
  if (timew) {
    row("timew start, stop, delete @1 (3 processes)", month.timew_us, years.timew_us, "");
    // Below 1 means one driver session costs less than the three timew processes.
    std::printf("%-44s %10.2f %10.2f\n", "Pendro / Timewarrior", month.pendro_us / month.timew_us,
                years.pendro_us / years.timew_us);
  } else {
    std::printf("timewarrior is not installed: bash bench/driver_bench.sh installs it\n");
  }
  return 0;
}
