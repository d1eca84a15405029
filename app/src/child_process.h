// Running a program with an argument vector (never through a shell) and capturing its output.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace pendro {

// argv[0] is the program: a path, or a bare name looked up in PATH. Standard input is empty,
// the environment and working folder are inherited; waits for the program to end.
ChildResult run_child_process(const std::vector<std::string>& argv);

// The running executable's path as the system reports it (/proc/self/exe), or empty with `error`.
std::filesystem::path current_exe_path(std::string& error);

}  // namespace pendro
