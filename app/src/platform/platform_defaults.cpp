// The bodies the platform interface gives to every implementation.
#include "platform/child_process.h"
#include "platform/platform.h"

namespace pendro {

ChildResult Platform::run_child_bounded(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  return run_child_process(argv, limit);
}

}  // namespace pendro
