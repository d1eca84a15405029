// The door to the GTK thread: what runs at once, what waits for the loop.
#include "platform/gtk/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace pendro::gtk {
namespace {

void run_pending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MainThread, DeferredWorkWaitsForTheLoopEvenWhenAskedOnTheMainThread) {
  mark_main_thread();
  // Held as the running GTK loop holds it.
  ASSERT_TRUE(g_main_context_acquire(nullptr));
  std::vector<std::string> order;
  post_main([&] { order.push_back("posted"); });
  defer_main([&] { order.push_back("deferred"); });
  order.push_back("returned");
  run_pending();
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "returned", "deferred"}));

  // From another thread both wait for the loop, and run on the main thread.
  order.clear();
  std::vector<bool> on_main;
  std::thread([&] {
    post_main([&] { on_main.push_back(on_main_thread()); });
    defer_main([&] { on_main.push_back(on_main_thread()); });
  }).join();
  EXPECT_TRUE(on_main.empty());
  run_pending();
  EXPECT_EQ(on_main, (std::vector<bool>{true, true}));
  g_main_context_release(nullptr);
}

}  // namespace
}  // namespace pendro::gtk
