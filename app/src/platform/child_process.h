// Running a program with an argument vector (never through a shell) and capturing its output.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pendro {

// argv[0] is the program: a path, or a bare name looked up in PATH. Standard input is empty,
// the environment and working folder are inherited. The program runs in a process group of its
// own. Waits for the program itself to end (a descendant it leaves running does not hold the
// answer, nor is it ended), or, with a `limit`, at most that long: then the whole group is ended
// and the result says `timed_out`. Only the first 64 KiB of the error output are kept.
ChildResult run_child_process(const std::vector<std::string>& argv,
                              std::optional<std::chrono::milliseconds> limit = std::nullopt);

// The child processes one program runs (as run_child_process does), so that the program's end
// reaches them: an end that waited on a child that hangs would hang with it, and one that did not
// would leave the child running behind it. Any thread.
class ChildRuns {
 public:
  ChildRuns();
  ~ChildRuns();
  ChildRuns(const ChildRuns&) = delete;
  ChildRuns& operator=(const ChildRuns&) = delete;

  ChildResult run(const std::vector<std::string>& argv, std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // From now on every run ends its child's whole group as one past its limit is ended, and
  // answers `stopped`; a run asked for later answers `stopped` without starting.
  void end_all();
  // Kills every running child's group, without waiting: for a program that ends on the spot,
  // which then waits for no run (a request to end would let one that ignores it outlive the
  // program, as a background job of a shell ignores a terminal's Ctrl+C).
  void kill_all();

 private:
  std::mutex mutex_;
  std::vector<pid_t> running_;  // spawned and not yet reaped, so never another process's id
  std::atomic<bool> ending_{false};
  int ending_fd_ = -1;  // readable once end_all was called; -1 when the system gave none
};

// The running executable's path as the system reports it (/proc/self/exe), or empty with `error`.
std::filesystem::path current_exe_path(std::string& error);

}  // namespace pendro
