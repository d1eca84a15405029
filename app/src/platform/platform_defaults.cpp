// The bodies the platform interface gives to every implementation.
#include "platform/child_process.h"
#include "platform/platform.h"

#include <csignal>
#include <cstdlib>

namespace pendro {

Platform::Platform() : children_(std::make_unique<ChildRuns>()) {}

Platform::~Platform() = default;

ChildResult Platform::run_child_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  return children().run(argv, limit);
}

void Platform::end_children() { children_->end_all(); }

void Platform::end_at_once(int signal_number) {
  children_->kill_all();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  // A signal whose default is not to end the program: its conventional status.
  std::_Exit(128 + signal_number);
}

}  // namespace pendro
