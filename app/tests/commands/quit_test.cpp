// Quitting from the page and from the menu, the in-flight count quitting waits on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "bridge_fixture.h"
#include "background/chord.h"
#include "background/end_signals.h"
#include "background/menu_actions.h"
#include "background/ticker.h"

namespace pendro::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class QuitTest : public BridgeTest {
 protected:
  json status() { return ok("snapshot")["status"]; }
  std::int64_t open_entries() {
    Db db = open();
    return db.query_int("SELECT COUNT(*) FROM entries WHERE end_at IS NULL");
  }
};

TEST_F(QuitTest, StopLotTrueStopsARunningLotThenExits) {
  ok("start", named("Relecture"));
  set_now("2026-05-12 10:00");
  EXPECT_TRUE(ok("quit", {{"stop_lot", true}}).is_null());
  EXPECT_EQ(platform_.exits(), std::vector<int>{0});
  EXPECT_EQ(open_entries(), 0);
  Db db = open();
  EXPECT_EQ(db.query_int("SELECT MAX(end_at) FROM entries"), paris_at("2026-05-12 10:00"));
  EXPECT_EQ(inflight(), 0u);
}

TEST_F(QuitTest, StopLotTrueLeavesAPausedLotPaused) {
  ok("start", named("Relecture"));
  set_now("2026-05-12 09:30");
  ok("pause");
  ok("quit", {{"stop_lot", true}});
  EXPECT_EQ(platform_.exits(), std::vector<int>{0});
  EXPECT_EQ(status()["state"], "paused");
}

TEST_F(QuitTest, StopLotFalseLeavesTheLotRunning) {
  ok("start", named("Relecture"));
  ok("quit", {{"stop_lot", false}});
  EXPECT_EQ(platform_.exits(), std::vector<int>{0});
  EXPECT_EQ(open_entries(), 1);
}

TEST_F(QuitTest, AFailedStopKeepsTheProgramRunning) {
  {
    Db db = open();
    db.exec("PRAGMA user_version = 99");
  }
  EXPECT_EQ(err_code("quit", {{"stop_lot", true}}), "db_newer");
  EXPECT_EQ(platform_.exits(), std::vector<int>{});
  EXPECT_EQ(inflight(), 0u);
}

TEST_F(QuitTest, QuitWaitsForARunningWrite) {
  Db holder = open();
  holder.exec("BEGIN IMMEDIATE");
  std::promise<Answer> started;
  dispatcher_.invoke("start", named("Relecture"), [&](Answer a) { started.set_value(a); });
  while (inflight() == 0) std::this_thread::sleep_for(1ms);

  std::promise<Answer> quitted;
  dispatcher_.invoke("quit", {{"stop_lot", false}}, [&](Answer a) { quitted.set_value(a); });
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(platform_.exits(), std::vector<int>{}) << "exit requested while a write was in its transaction";
  holder.exec("ROLLBACK");

  EXPECT_TRUE(platform_.wait_for_exit(5));
  // The write had committed by the time the exit was asked for.
  EXPECT_EQ(open_entries(), 1);
  EXPECT_TRUE(started.get_future().get().ok);
  EXPECT_TRUE(quitted.get_future().get().ok);
}

TEST_F(QuitTest, MenuQuitWithARunningLotAsksThePage) {
  ok("start", named("Relecture"));
  quit_app(dispatcher_.state());
  json seen = platform_.inspect();
  EXPECT_EQ(seen["exits"], json::array());
  EXPECT_EQ(seen["popovers"], 1);
  EXPECT_EQ(seen["events"], json::array({{{"name", "pendro://quit-requested"}, {"payload", nullptr}}}));
}

TEST_F(QuitTest, MenuQuitWhilePausedIdleOrUnreadableExits) {
  quit_app(dispatcher_.state());
  EXPECT_EQ(platform_.inspect()["exits"], json::array({0}));

  ok("start", named("Relecture"));
  set_now("2026-05-12 09:30");
  ok("pause");
  quit_app(dispatcher_.state());
  json seen = platform_.inspect();
  EXPECT_EQ(seen["exits"], json::array({0}));
  EXPECT_EQ(seen["events"], json::array());

  {
    Db db = open();
    db.exec("PRAGMA user_version = 99");
  }
  quit_app(dispatcher_.state());
  EXPECT_EQ(platform_.inspect()["exits"], json::array({0}));
}

// A logout, a service's stop, Ctrl+C or a closed terminal: the quit that keeps the lot running.
TEST_F(QuitTest, AnEndSignalQuitsKeepingTheLotOnceWritesEndAndASecondEndsAtOnce) {
  std::vector<std::function<void()>> quits;
  install_end_signal_handler(dispatcher_.state(), [&](std::function<void()> work) { quits.push_back(std::move(work)); });
  ok("start", named("Relecture"));
  InFlightGuard write = dispatcher_.state().inflight.begin();

  platform_.deliver_end_signal(SIGTERM);
  ASSERT_EQ(quits.size(), 1u) << "the quit must leave the main thread, it waits for running writes";
  std::thread quitting(quits.front());
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(platform_.exits(), std::vector<int>{}) << "exit requested while a write was running";
  EXPECT_EQ(platform_.ended_at_once(), std::vector<int>{});

  // The user will not wait: the next signal ends the program at once, however it is sent.
  platform_.deliver_end_signal(SIGINT);
  EXPECT_EQ(platform_.ended_at_once(), std::vector<int>{SIGINT});
  EXPECT_EQ(quits.size(), 1u);

  write.end();
  quitting.join();
  EXPECT_EQ(platform_.exits(), std::vector<int>{0});
  EXPECT_EQ(open_entries(), 1);
}

// However the program quits, what its notifications said of the lot must hold once it is gone: a
// lot the quit stopped or left paused is no longer "running" nor "forgotten", a lot left running
// still is. The watcher, stopped as the program ends, is what takes them off the screen.
TEST_F(QuitTest, EveryQuitLeavesOnScreenOnlyWhatStaysTrue) {
  {
    Db db = open();
    db.run("INSERT INTO settings (key, value) VALUES ('forgotten_lot_minutes', '60')");
  }
  std::vector<std::function<void()>> signal_quits;
  install_end_signal_handler(dispatcher_.state(), [&](std::function<void()> work) { signal_quits.push_back(std::move(work)); });
  struct Case {
    const char* how;
    std::function<void()> quit;
    bool lot_stays;
  };
  const Case cases[] = {
      {"stop the lot and quit", [&] { ok("quit", {{"stop_lot", true}}); }, false},
      {"keep it running and quit", [&] { ok("quit", {{"stop_lot", false}}); }, true},
      {"paused, then the menu's Quit",
       [&] {
         ok("pause");
         quit_app(dispatcher_.state());
       },
       false},
      {"the session ends",
       [&] {
         platform_.deliver_end_signal(SIGTERM);
         for (auto& quit : signal_quits) quit();
         signal_quits.clear();
       },
       true},
  };
  for (const Case& c : cases) {
    {
      Db db = open();
      db.run("DELETE FROM entries");
      db.run("UPDATE state SET paused_lot_id = NULL");
    }
    set_now("2026-05-12 09:00");
    ok("start", {{"request", {{"name", "Relecture"}, {"until", paris_at("2026-05-12 09:30")}}}});
    set_now("2026-05-12 10:00");
    platform_.take_desktop();
    Chords chords;
    auto watcher = TickerThread::start(dispatcher_.state(), chords);
    std::vector<NotificationRequest> posted;
    for (int i = 0; i < 400 && posted.size() < 2; ++i) {
      for (auto& n : platform_.take_desktop().notifications) posted.push_back(std::move(n));
      if (posted.size() < 2) std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(posted.size(), 2u) << c.how << ": the forgotten lot and its countdown";

    c.quit();
    watcher->stop();  // as the program's end does, at once after the quit
    std::vector<std::string> withdrawn = platform_.take_desktop().withdrawn;
    std::sort(withdrawn.begin(), withdrawn.end());
    std::vector<std::string> untrue;
    if (!c.lot_stays) untrue = {posted[1].id, posted[0].id};
    std::sort(untrue.begin(), untrue.end());
    EXPECT_EQ(withdrawn, untrue) << c.how;
  }
}

// The program's end frees the state the handlers reach while the loop still turns (its last
// writes, the window's steps): a signal then must end the program, not reach that state.
TEST(EndSignals, OnceTheStateIsGoneASignalEndsTheProgramAtOnce) {
  TempDir dir;
  FakePlatform platform;
  std::vector<std::function<void()>> quits;
  auto state = std::make_unique<AppState>(platform, paris(), [] { return paris_at("2026-05-12 09:00"); },
                                          dir.file("pendro.db"));
  install_end_signal_handler(*state, [&](std::function<void()> work) { quits.push_back(std::move(work)); });
  state.reset();

  platform.deliver_end_signal(SIGTERM);
  EXPECT_EQ(quits.size(), 0u) << "a quit started on a state that is gone";
  EXPECT_EQ(platform.ended_at_once(), std::vector<int>{SIGTERM});
}

TEST(InFlight, GuardsEndOnceAndWaitersWakeAtZero) {
  InFlight inflight;
  inflight.wait_idle(0ms);  // nothing running: at once
  InFlightGuard a = inflight.begin();
  InFlightGuard b = inflight.begin();
  EXPECT_EQ(inflight.count(), 2u);
  a.end();
  a.end();
  EXPECT_EQ(inflight.count(), 1u);
  InFlightGuard moved = std::move(b);
  EXPECT_EQ(inflight.count(), 1u);

  auto before = std::chrono::steady_clock::now();
  inflight.wait_idle(50ms);  // gives up silently
  EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms);
  EXPECT_EQ(inflight.count(), 1u);

  std::thread ender([&] {
    std::this_thread::sleep_for(20ms);
    moved.end();
  });
  inflight.wait_idle(std::chrono::seconds(10));
  EXPECT_EQ(inflight.count(), 0u);
  ender.join();
}

TEST(InFlight, TheBlockOutlivesTheStateWhileAGuardHoldsIt) {
  InFlightGuard guard;
  {
    InFlight inflight;
    guard = inflight.begin();
  }
  guard.end();  // no dangling block
  EXPECT_FALSE(guard.active());
}

}  // namespace
}  // namespace pendro::testing
