// The program's end as the main thread lives it: the dispatcher waits for a command that needs a
// step of the main thread, and the loop that gives that step also delivers a page message.
#include "bridge/dispatcher_gate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "bridge/dispatcher.h"
#include "platform/fake/fake_platform.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

// The main thread's loop: steps posted from any thread, run by `turn`, which waits for one.
class Loop {
 public:
  void post(std::function<void()> step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
    ready_.notify_all();
  }
  void wake() { post([] {}); }
  void turn() {
    std::deque<std::function<void()>> steps;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return !steps_.empty(); });
      steps.swap(steps_);
    }
    for (auto& step : steps) step();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> steps_;
};

// Copies through the main thread, as the desktop's clipboard does: the command waits for the loop.
class ClipboardOnMainThread : public FakePlatform {
 public:
  explicit ClipboardOnMainThread(Loop& loop) : loop_(loop) {}
  PlatformError copy_to_clipboard(const std::string& text) override {
    std::promise<void> done;
    loop_.post([&] {
      FakePlatform::copy_to_clipboard(text);
      done.set_value();
    });
    entered.set_value();
    done.get_future().wait();
    return std::nullopt;
  }
  std::promise<void> entered;

 private:
  Loop& loop_;
};

TEST(DispatcherEnd, WhatTheLoopDeliversWhileTheDispatcherEndsFindsNoDispatcher) {
  TempDir dir;
  Loop loop;
  ClipboardOnMainThread platform(loop);
  auto dispatcher = std::make_unique<Dispatcher>(platform, paris(), Dispatcher::Options{.db_path = dir.file("pendro.db")});
  DispatcherGate gate;
  gate.open(*dispatcher);

  // A page message already waits for the loop: it runs while the command still holds the end open.
  int deliveries = 0, reached = 0;
  loop.post([&] {
    ++deliveries;
    if (gate.get()) ++reached;  // as the page bridge, a menu item and the text scale ask
  });
  std::promise<Answer> answer;
  ASSERT_TRUE(gate.get()->invoke("copy_text", {{"text", "lundi"}}, [&](Answer a) { answer.set_value(std::move(a)); }));
  platform.entered.get_future().wait();

  end_dispatcher(gate, dispatcher, [&] { loop.turn(); }, [&] { loop.wake(); });

  EXPECT_EQ(dispatcher, nullptr);
  EXPECT_EQ(deliveries, 1);
  EXPECT_EQ(reached, 0) << "a page message reached the dispatcher while it was being destroyed";
  EXPECT_EQ(gate.get(), nullptr);
  // The command that held the end got its step and its answer.
  Answer copied = answer.get_future().get();
  EXPECT_TRUE(copied.ok) << copied.json;
  EXPECT_EQ(platform.inspect()["copied"], nlohmann::json::array({"lundi"}));
}

}  // namespace
}  // namespace pendro::testing
