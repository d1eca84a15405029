// The Super+K chord: its timing, what it grabs and releases, its lines on standard error, and the
// three actions on a real database.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <variant>

#include "bridge/app_state.h"
#include "bridge/bridge_error.h"
#include "background/chord.h"
#include "bridge/frame.h"
#include "platform/fake/fake_platform.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

using Steps = std::vector<ChordStep>;
using Time = ChordMachine::Time;
// Time starts at the clock's zero and at() adds plain seconds, so the tests can use figures like
// at(1.5).
const Time t0{};
Time at(double seconds) {
  return t0 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
// The expected steps: begin and end of a pending chord, and run(key) for a second key that acts.
const ChordStep kBegin{ChordStepKind::begin};
const ChordStep kEnd{ChordStepKind::end};
ChordStep run(ChordKey key) { return {ChordStepKind::run, key}; }

TEST(ChordMachine, WindowOfTwoSecondsRenewedBySuperK) {
  ChordMachine m;
  // With no chord pending, a second key gives no steps.
  EXPECT_EQ(m.key(ChordKey::stop, at(0)), Steps{}) << "a second key alone does nothing";
  EXPECT_EQ(m.key(ChordKey::prefix, at(0)), Steps{kBegin});
  // Pressing the prefix again at 1.5 s moves the deadline to 1.5 + 2 = 3.5 s.
  EXPECT_EQ(m.key(ChordKey::prefix, at(1.5)), Steps{}) << "Super+K again renews the window";
  EXPECT_EQ(m.timeout(at(3.4)), Steps{}) << "the renewed window runs to 3.5 s";
  // Stop inside the window ends the chord first and then runs the action.
  EXPECT_EQ(m.key(ChordKey::stop, at(3.0)), (Steps{kEnd, run(ChordKey::stop)}));
  EXPECT_EQ(m.deadline(), std::nullopt);

  // Each round opens a chord at 10 s and presses its key at 11.9 s, still inside the window;
  // cancel only ends the chord and runs nothing.
  for (auto [key, steps] : std::vector<std::pair<ChordKey, Steps>>{
           {ChordKey::pause, {kEnd, run(ChordKey::pause)}},
           {ChordKey::relaunch, {kEnd, run(ChordKey::relaunch)}},
           {ChordKey::cancel, {kEnd}}}) {
    m.key(ChordKey::prefix, at(10));
    EXPECT_EQ(m.key(key, at(11.9)), steps) << chord_key_name(key);
  }

  m.key(ChordKey::prefix, at(20));
  // The deadline is at exactly 22 s: a wake-up at 21.999 keeps waiting, and one at 22 ends the
  // chord.
  EXPECT_EQ(m.timeout(at(21.999)), Steps{}) << "an early wake-up keeps waiting";
  EXPECT_EQ(m.timeout(at(22)), Steps{kEnd});
  EXPECT_EQ(m.key(ChordKey::pause, at(22.5)), Steps{}) << "too late: the key is not even grabbed";
}

TEST(ChordKeys, ShortcutIdentifiers) {
  EXPECT_EQ(chord_key_for_shortcut(0x2000001D), ChordKey::prefix);
  EXPECT_EQ(chord_key_for_shortcut(37), ChordKey::stop);
  EXPECT_EQ(chord_key_for_shortcut(57), ChordKey::relaunch);
  EXPECT_EQ(chord_key_for_shortcut(34), ChordKey::pause);
  EXPECT_EQ(chord_key_for_shortcut(114), ChordKey::cancel);
  // An identifier that no chord key maps to gives none.
  EXPECT_EQ(chord_key_for_shortcut(29), std::nullopt);
  EXPECT_EQ(chord_key_info(ChordKey::prefix).accelerator, "<Super>k");
}

class ChordTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The clock lambda reads now_, so a test moves time by changing now_.
    app_ = std::make_unique<AppState>(platform_, paris(), [this] { return now_; }, path());
    lot_ = named_lot(db(), "Relecture");
  }

  // Each loop shares this fixture's app, chords and error stream; a default runner is used when
  // none is given.
  ChordLoop loop(ChordLoop::Runner runner = {}) { return ChordLoop(*app_, chords_, errors_, std::move(runner)); }
  static ChordMessage key(ChordKey k) { return ChordMessage::of_key(k); }
  CurrentState status() { return settle_and_status(db(), *app_); }

  std::int64_t now_ = paris_at("2026-05-12 10:00");
  FakePlatform platform_;
  std::unique_ptr<AppState> app_;
  Chords chords_;
  std::ostringstream errors_;
  std::int64_t lot_ = 0;
};

TEST_F(ChordTest, GrabsSecondKeysOnlyWhileAChordIsPending) {
  std::vector<std::string> grabbed_during_run;
  // The runner records the grabs at the moment it is called, which shows what was released before
  // the action ran.
  ChordLoop l = loop([&](ChordKey) {
    grabbed_during_run = platform_.registered_shortcuts();
    return ChordOutcome::done;
  });
  l.handle(ChordMessage::enabling(true), at(0));
  EXPECT_TRUE(l.enabled());
  // Enabling registers only Super+K; "+" marks a registration in the fake desktop's calls.
  EXPECT_EQ(platform_.take_desktop().shortcut_calls, std::vector<std::string>{"+<Super>k"});
  l.handle(key(ChordKey::prefix), at(1));
  EXPECT_TRUE(chords_.pending);
  EXPECT_EQ(platform_.registered_shortcuts(), (std::vector<std::string>{"<Super>k", "s", "Return", "p", "Escape"}));
  l.handle(key(ChordKey::stop), at(2));
  EXPECT_FALSE(chords_.pending);
  EXPECT_EQ(grabbed_during_run, std::vector<std::string>{"<Super>k"}) << "the keys go before the lot stops";

  l.handle(key(ChordKey::prefix), at(5));
  // A timeout at 7 s, past the 5 + 2 s deadline, ends the chord and releases the second keys.
  l.handle_timeout(at(7));
  EXPECT_FALSE(chords_.pending);
  EXPECT_EQ(platform_.registered_shortcuts(), std::vector<std::string>{"<Super>k"});

  // Switched off during a pending chord: everything is released and the flag goes down.
  l.handle(key(ChordKey::prefix), at(10));
  l.handle(ChordMessage::enabling(false), at(10.5));
  EXPECT_FALSE(chords_.pending);
  EXPECT_FALSE(l.enabled());
  EXPECT_EQ(l.deadline(), std::nullopt);
  EXPECT_TRUE(platform_.registered_shortcuts().empty());
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(ChordTest, FailuresAreLinesOnStandardError) {
  ChordLoop l = loop([](ChordKey) -> ChordOutcome {
    throw bridge_error_from_core(CoreError(ErrorKind::nothing_running));
  });
  platform_.fail_shortcut("<Super>k", "déjà pris");
  l.handle(ChordMessage::enabling(true), at(0));
  EXPECT_FALSE(l.enabled());
  EXPECT_EQ(errors_.str(), "pendro : raccourci Super+K indisponible (déjà pris)\n");

  // Clears the captured text so each case checks only its own lines.
  errors_.str("");
  platform_.fail_shortcut("<Super>k", std::nullopt);
  // Disabling and then enabling again retries the Super+K grab once the failure has been cleared.
  l.handle(ChordMessage::enabling(false), at(0));
  l.handle(ChordMessage::enabling(true), at(0));
  ASSERT_TRUE(l.enabled());
  // When one second key cannot be grabbed, the chord never starts and the keys already grabbed are
  // released.
  platform_.fail_shortcut("p", "refusé");
  l.handle(key(ChordKey::prefix), at(1));
  EXPECT_EQ(errors_.str(), "pendro : accord Super+K impossible (Pause : refusé)\n");
  EXPECT_FALSE(chords_.pending);
  EXPECT_EQ(l.deadline(), std::nullopt);
  EXPECT_EQ(platform_.registered_shortcuts(), std::vector<std::string>{"<Super>k"}) << "S and Enter released again";

  errors_.str("");
  platform_.fail_shortcut("p", std::nullopt);
  l.handle(key(ChordKey::prefix), at(2));
  l.handle(key(ChordKey::stop), at(3));
  // An action that throws is reported with the error's debug text.
  EXPECT_EQ(errors_.str(), "pendro : raccourci sans effet (" +
                               bridge_error_debug(bridge_error_from_core(CoreError(ErrorKind::nothing_running))) +
                               ")\n");
}

TEST_F(ChordTest, ActionsOnTheLot) {
  add_row(db(), lot_, now_ - 3600, now_ - 1800);  // the most recent lot, worked this morning
  platform_.inspect();

  // Pause with no lot running does nothing but still reports done.
  EXPECT_EQ(run_chord_action(*app_, ChordKey::pause), ChordOutcome::done) << "idle: nothing";
  EXPECT_TRUE(std::holds_alternative<IdleState>(status()));

  // Relaunch starts the most recent lot with no end time.
  EXPECT_EQ(run_chord_action(*app_, ChordKey::relaunch), ChordOutcome::done);
  CurrentState after = status();
  auto* running = std::get_if<RunningState>(&after);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(running->lot.id, lot_);
  EXPECT_EQ(running->until, std::nullopt);
  EXPECT_EQ(run_chord_action(*app_, ChordKey::relaunch), ChordOutcome::show_popover) << "already running";

  // Each pause and resume comes a minute later on the clock.
  now_ += 60;
  run_chord_action(*app_, ChordKey::pause);
  EXPECT_TRUE(std::holds_alternative<PausedState>(status()));
  EXPECT_EQ(run_chord_action(*app_, ChordKey::relaunch), ChordOutcome::show_popover) << "paused";
  now_ += 60;
  run_chord_action(*app_, ChordKey::pause);
  EXPECT_TRUE(std::holds_alternative<RunningState>(status()));

  run_chord_action(*app_, ChordKey::stop);
  EXPECT_TRUE(std::holds_alternative<IdleState>(status()));
  // Stopping while idle throws a BridgeError with the code nothing_running.
  try {
    run_chord_action(*app_, ChordKey::stop);
    ADD_FAILURE() << "stopping with nothing active must fail";
  } catch (const BridgeError& error) {
    EXPECT_EQ(error.code(), "nothing_running");
  }
  // No action is left counted in flight once these calls return.
  EXPECT_EQ(app_->inflight.count(), 0u);
}

TEST_F(ChordTest, RelaunchWithoutARecentLotShowsThePopover) {
  ChordLoop l = loop();
  l.handle(ChordMessage::enabling(true), at(0));
  l.handle(key(ChordKey::prefix), at(1));
  l.handle(key(ChordKey::relaunch), at(2));
  EXPECT_EQ(platform_.inspect()["popovers"], 1);
  EXPECT_TRUE(std::holds_alternative<IdleState>(status()));
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(ChordTest, ThreadFollowsShortcutPresses) {
  add_row(db(), lot_, now_ - 600, std::nullopt);
  auto thread = ChordThread::start(*app_, chords_);
  // Polls every 5 ms, up to 400 times (about 2 s), then checks one last time.
  auto eventually = [](const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
  };
  chords_.channel.send(ChordMessage::enabling(true));
  ASSERT_TRUE(eventually([&] { return platform_.registered_shortcuts().size() == 1; }));
  platform_.press_shortcut(0x2000001D);
  ASSERT_TRUE(eventually([&] { return chords_.pending.load(); }));
  platform_.press_shortcut(37);
  ASSERT_TRUE(eventually([&] { return std::holds_alternative<IdleState>(status()); }));
  EXPECT_FALSE(chords_.pending);
  thread->stop();
  // Once the thread has stopped, its channel is closed and send reports false.
  EXPECT_FALSE(chords_.channel.send(ChordMessage::enabling(false))) << "the channel is closed";
}

}  // namespace
}  // namespace pendro::testing
