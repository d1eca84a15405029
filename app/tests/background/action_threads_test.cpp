// The action threads the program's end waits for. Their registry is the process's: this program
// holds this test alone.
#include "background/action_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace pendro {
namespace {

using namespace std::chrono_literals;

TEST(ActionThreads, TheEndWaitsForThoseRunningTurningThePumpAndStartsNoMore) {
  // An action that needs one step of the main thread before it ends, as a quit showing the
  // popover does: the end's pump gives it that step.
  std::promise<void> main_step;
  std::atomic<bool> ended{false};
  spawn_detached([&, step = main_step.get_future().share()] {
    step.wait();
    std::this_thread::sleep_for(50ms);
    ended = true;
  });
  int pumps = 0;
  end_action_threads([&] {
    if (pumps++ == 3) main_step.set_value();
  });
  EXPECT_TRUE(ended) << "the end returned while an action still ran";
  EXPECT_GT(pumps, 3);

  std::atomic<bool> late{false};
  spawn_detached([&] { late = true; });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(late) << "an action started once the program was ending";
  end_action_threads([] {});  // nothing left: at once
}

}  // namespace
}  // namespace pendro
