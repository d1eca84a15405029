// Running a program with an argument vector (never through a shell) and capturing its output.
#pragma once

#include <chrono>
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

// The running executable's path as the system reports it (/proc/self/exe), or empty with `error`.
std::filesystem::path current_exe_path(std::string& error);

}  // namespace pendro
