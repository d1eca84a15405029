// The ticker's passes, one by one, on a real database file with the recording platform: change
// events, the cached status behind the menu and the title, the chord switch, automatic closing of
// past days and the countdown's ring.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include "bridge/app_state.h"
#include "background/chord.h"
#include "background/menu_actions.h"
#include "background/notifier.h"
#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "stopwatch/lot_actions.h"
#include "time/dates.h"
#include "platform/fake/fake_platform.h"
#include "store_rows.h"
#include "test_db.h"
#include "background/ticker.h"

namespace pendro::testing {
namespace {

class TickerTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The clock is a lambda that reads now_ on every call, so each test moves the app's time by
    // assigning now_ without rebuilding AppState or the ticker.
    app_ = std::make_unique<AppState>(platform_, paris(), [this] { return now_; }, path());
    // ticker_ is declared after app_ and chords_, so it is destroyed before them; whatever it
    // keeps from the two stays valid for its whole life.
    ticker_ = std::make_unique<Ticker>(*app_, chords_);
    // The lot's name "Relecture" is the one later notification bodies are expected to contain.
    lot_ = named_lot(db(), "Relecture");
  }

  // An upsert through the test's own connection: to the ticker this is an outside write, and the
  // next tick is expected to see it as a database change. ?2 serves both the inserted value and
  // the updated one.
  void set(const std::string& key, const std::string& value) {
    db().run("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2", key, value);
  }
  // Reads the recorded event names, then calls inspect; the tests rely on each call returning only
  // the events since the previous call.
  std::vector<std::string> events() {
    std::vector<std::string> names = platform_.event_names();
    platform_.inspect();
    return names;
  }
  // The Enable messages sent to the chord thread since the last look.
  std::vector<bool> enables() {
    // Only enable messages are kept, in arrival order; any other kind is drained and dropped.
    std::vector<bool> out;
    ChordMessage message;
    // The deadline is the current instant, so receive does not wait: the loop empties the queue
    // and ends on the first result that is not a message.
    while (chords_.channel.receive(message, std::chrono::steady_clock::now()) == ChordChannel::Received::message) {
      if (message.kind == ChordMessage::Kind::enable) out.push_back(message.enable);
    }
    return out;
  }

  // 2026-05-12 is a Tuesday, a working day for the default close reminder.
  std::int64_t now_ = paris_at("2026-05-12 09:00");
  FakePlatform platform_;
  std::unique_ptr<AppState> app_;
  Chords chords_;
  std::unique_ptr<Ticker> ticker_;
  // Zero until SetUp creates the lot and stores its id.
  std::int64_t lot_ = 0;
};

using Changed = std::vector<std::string>;
// Exactly one change event, the expected result of a tick that follows one outside write.
const Changed kChangedOnce{"pendro://changed"};

// The first tick caches the status, switches the chords on and posts an idle menu with a cleared
// title (nullopt). A second idle tick posts nothing. Later ticks post a title only when it
// changes.
TEST_F(TickerTest, FirstPassThenOneEventPerOutsideWrite) {
  ticker_->tick();
  EXPECT_TRUE(events().empty()) << "the first reading never tells";
  ASSERT_TRUE(ticker_->cache());
  EXPECT_EQ(enables(), std::vector<bool>{true});
  auto desktop = platform_.take_desktop();
  ASSERT_EQ(desktop.menus.size(), 1u);
  EXPECT_EQ(desktop.menus[0].first.state, TrayState::idle);
  EXPECT_EQ(desktop.titles, std::vector<std::optional<std::string>>{std::nullopt});

  ticker_->tick();
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(enables().empty());
  desktop = platform_.take_desktop();
  EXPECT_TRUE(desktop.menus.empty());
  EXPECT_TRUE(desktop.titles.empty()) << "later idle ticks post nothing";

  // A row with no end is an open entry; starting it 600 s before now makes the title 0:10:00.
  add_row(db(), lot_, now_ - 600, std::nullopt);  // another connection starts a lot
  ticker_->tick();
  EXPECT_EQ(events(), kChangedOnce);
  desktop = platform_.take_desktop();
  ASSERT_EQ(desktop.menus.size(), 1u);
  EXPECT_EQ(desktop.menus[0].first.state, TrayState::running);
  EXPECT_EQ(desktop.titles, std::vector<std::optional<std::string>>{"0:10:00"});

  now_ += 1;
  // One second later the title gains a second, yet no event is sent, because nothing in the
  // database changed.
  ticker_->tick();
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(platform_.take_desktop().titles, std::vector<std::optional<std::string>>{"0:10:01"})
      << "the title follows the clock without a database change";

  // A pending chord puts "Super+K…" in front of the elapsed time in the title.
  chords_.pending = true;
  ticker_->tick();
  EXPECT_EQ(platform_.take_desktop().titles, std::vector<std::optional<std::string>>{"Super+K… 0:10:01"});
  chords_.pending = false;

  set("global_shortcuts", "false");
  // Turning global_shortcuts off is both a database change, giving one event, and a reason to send
  // a single Enable false to the chord thread.
  ticker_->tick();
  EXPECT_EQ(events(), kChangedOnce);
  EXPECT_EQ(enables(), std::vector<bool>{false});
}

// After the change connection is dropped, the next tick reports one change without comparing
// versions, and the tick after that is quiet again.
TEST_F(TickerTest, ReopenedChangeConnectionTellsOnce) {
  ticker_->tick();
  ticker_->drop_change_connection();
  ticker_->tick();
  EXPECT_EQ(events(), kChangedOnce) << "versions of two connections cannot be compared";
  ticker_->tick();
  EXPECT_TRUE(events().empty());
}

TEST_F(TickerTest, UnreachableDatabaseTouchesNothing) {
  // The path runs through x, which the next lines make a regular file, so the database cannot be
  // opened or created there.
  app_->db_path = (dir_.path() / "missing-folder" / "x" / "pendro.db").string();
  std::filesystem::create_directories(dir_.path() / "missing-folder");
  std::ofstream(dir_.path() / "missing-folder" / "x") << "a file where a folder should be";
  // A failed reading leaves the cache empty and sends no menu, title or chord message.
  ticker_->tick();
  EXPECT_FALSE(ticker_->cache());
  auto desktop = platform_.take_desktop();
  EXPECT_TRUE(desktop.menus.empty());
  EXPECT_TRUE(desktop.titles.empty());
  EXPECT_TRUE(enables().empty());

  app_->db_path = path();
  // The first successful reading after the failure behaves like a first pass: the cache is filled
  // and no event is sent.
  ticker_->tick();
  EXPECT_TRUE(events().empty()) << "no earlier version to compare with";
  EXPECT_TRUE(ticker_->cache());
}

TEST_F(TickerTest, MenuFollowsLanguageStateAndProjects) {
  ticker_->tick();
  platform_.take_desktop();

  db().run("UPDATE projects SET name = 'Renommé'");  // one project: no submenu, nothing to rebuild
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().menus.empty());

  // Only the tray language changes here, yet the menu is rebuilt; the pair's second member follows
  // tray_english.
  app_->tray_english = true;  // no database change
  ticker_->tick();
  auto menus = platform_.take_desktop().menus;
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_TRUE(menus[0].second);

  db().run("INSERT INTO projects (name) VALUES ('Client')");
  // The fake platform refuses the next menu replacement, so no menu is recorded for this tick.
  platform_.fail_tray_menu("pas d'icône");
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().menus.empty());
  platform_.fail_tray_menu(std::nullopt);
  // No new database write happens before this tick; the rebuild comes from the earlier failure
  // alone.
  ticker_->tick();
  menus = platform_.take_desktop().menus;
  ASSERT_EQ(menus.size(), 1u) << "a failed replacement is tried again";
  // The new project is listed second, after the renamed one.
  ASSERT_EQ(menus[0].first.projects.size(), 2u);
  EXPECT_EQ(menus[0].first.projects[1].name, "Client");
}

// Past open days are closed on the first tick of a local date, and a declared day is left as it
// is. Days that become past later that same date wait for the next date.
TEST_F(TickerTest, ClosesPastDaysOnTheFirstPassOfEachDate) {
  add_row(db(), lot_, paris_at("2026-05-08 09:00"), paris_at("2026-05-08 10:00"));
  add_row(db(), lot_, paris_at("2026-05-09 09:00"), paris_at("2026-05-09 10:00"));
  set_day_status(db(), "2026-05-09", "declared");
  add_row(db(), lot_, paris_at("2026-05-12 08:00"), paris_at("2026-05-12 08:30"));
  ticker_->tick();
  EXPECT_EQ(day_status(db(), "2026-05-08"), DayStatus::closed);
  EXPECT_EQ(day_status(db(), "2026-05-09"), DayStatus::declared);
  EXPECT_EQ(day_status(db(), "2026-05-12"), DayStatus::open) << "today stays open";

  add_row(db(), lot_, paris_at("2026-05-11 09:00"), paris_at("2026-05-11 10:00"));
  // One hour later it is still 2026-05-12, so the closing does not run again and the newly added
  // past day stays open.
  now_ += 3600;
  ticker_->tick();
  EXPECT_EQ(day_status(db(), "2026-05-11"), DayStatus::open) << "once per local date";

  // Thirty seconds after local midnight is already a new date: the first tick closes both 05-11
  // and the day before, which has just become past.
  now_ = paris_at("2026-05-13 00:00:30");
  ticker_->tick();
  EXPECT_EQ(day_status(db(), "2026-05-11"), DayStatus::closed);
  EXPECT_EQ(day_status(db(), "2026-05-12"), DayStatus::closed);
}

// The auto_close_days setting is read on the date's first tick. Switching it on later that same
// date closes nothing until the next date.
TEST_F(TickerTest, AutomaticClosingOffIsReadOncePerDate) {
  set("auto_close_days", "false");
  add_row(db(), lot_, paris_at("2026-05-08 09:00"), paris_at("2026-05-08 10:00"));
  ticker_->tick();
  EXPECT_EQ(day_status(db(), "2026-05-08"), DayStatus::open);

  set("auto_close_days", "true");
  // 120 s later it is still the same date, so the new value is not read yet.
  now_ += 120;
  ticker_->tick();
  EXPECT_EQ(day_status(db(), "2026-05-08"), DayStatus::open) << "switched on: from the next date";

  now_ = paris_at("2026-05-13 09:00");
  ticker_->tick();
  EXPECT_EQ(day_status(db(), "2026-05-08"), DayStatus::closed);
}

TEST_F(TickerTest, CountdownRingsAtItsDeadlineWithinTheMinute) {
  // 09:00:10 plus 40 s gives a deadline of 09:00:50. A tick at that second must ring, which shows
  // the ticker wakes at the deadline and not only on minute boundaries.
  now_ = paris_at("2026-05-12 09:00:10");
  const std::int64_t until = now_ + 40;  // still within this minute
  const std::int64_t open = add_row(db(), lot_, now_ - 600, std::nullopt);
  db().run("UPDATE entries SET until = ?1 WHERE id = ?2", until, open);
  ticker_->tick();
  // The ticker exposes the next instant it must act at: here the countdown's end.
  EXPECT_EQ(ticker_->deadline(), until);
  EXPECT_TRUE(platform_.take_desktop().notifications.empty());

  now_ = until - 1;
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().notifications.empty()) << "no pass before the deadline";

  now_ = until;
  ticker_->tick();
  auto notifications = platform_.take_desktop().notifications;
  ASSERT_EQ(notifications.size(), 1u);
  // The id joins the deadline and the run's start: until, then 09:00:10 − 600 = 08:50:10.
  EXPECT_EQ(notifications[0].id, "chrono:timer-" + std::to_string(until) + "#" + std::to_string(paris_at("2026-05-12 09:00:10") - 600));
  EXPECT_EQ(notifications[0].sound_name, "complete");
  // The ring is recorded on the entry, which is the write seen as a change on the next tick.
  EXPECT_EQ(entry_timer(db(), open).ring_sent_at, until);
  EXPECT_EQ(ticker_->deadline(), until + 120) << "the repeat, timer_reminder_minutes = 2";

  // With timer_reminder_minutes = 2 the repeat falls 120 s after the first ring and posts one more
  // notification.
  now_ = until + 120;
  ticker_->tick();  // the ring's own write is seen as a change here too
  EXPECT_EQ(platform_.take_desktop().notifications.size(), 1u);

  set("timer_reminder_minutes", "0");
  // With the repeat at 0 minutes there is no further ring after the one already sent, so no
  // deadline is kept.
  now_ += 1;
  ticker_->tick();
  EXPECT_EQ(ticker_->deadline(), std::nullopt) << "no repeat: nothing to wait for";
}

// A close reminder and an absence reminder on one tick. The lot ran from 17:00 to 18:00:30, which
// the body shows as "1 h 00". An idle time of 900.7 s puts the idle start at 18:00:30 − 900 =
// 17:45:30; the fraction is dropped.
TEST_F(TickerTest, RemindersReadFromTheDatabaseArePostedOnce) {
  set("close_reminder", "18:00");
  set("absence_minutes", "10");
  const std::int64_t since = paris_at("2026-05-12 17:00");
  add_row(db(), lot_, since, std::nullopt);
  now_ = paris_at("2026-05-12 18:00:30");  // a Tuesday
  platform_.set_idle_seconds(900.7);
  ticker_->tick();
  auto notifications = platform_.take_desktop().notifications;
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications[0].id, "day:close-2026-05-12");
  EXPECT_EQ(notifications[0].body, "1 h 00 chronométrées aujourd'hui. Ouvre la Journée pour clôturer et copier le résumé.");
  // The absence id joins the run's start and the idle start, so a new idle period or a new run
  // would give a new id.
  EXPECT_EQ(notifications[1].id, "chrono:absence-" + std::to_string(since) + "@" + std::to_string(now_ - 900));
  // The first button offers to stop the lot at the idle start, shown to the minute.
  EXPECT_EQ(notifications[1].buttons.at(0).title, "Arrêter à 17:45");

  now_ += 60;
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().notifications.empty()) << "each said once";

  // A NaN reading posts nothing; the tick posts no new reminder.
  platform_.set_idle_seconds(std::nan(""));  // an unusable reading: the idle time is unknown
  now_ += 60;
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().notifications.empty());
}

// The lot started at 17:00 and left running; its user went idle at 17:30 and the reminder comes
// the next morning, after the midnight cut and the automatic closing of the day before; or three
// mornings later, across the end of summer time.
TEST_F(TickerTest, TheMorningAfterTheAbsenceOffersToStopAtTheIdleStart) {
  // day is the run's start date, now is the tick's time, and named is how the idle start is
  // phrased in the texts.
  struct Case {
    const char* day;
    const char* now;
    const char* named;
  };
  // The second case starts on a Friday and is read on the following Monday, so the idle start is
  // named by its weekday and not "hier".
  const Case cases[] = {
      {"2026-05-12", "2026-05-13 08:42", "hier à 17:30"},
      {"2026-10-23", "2026-10-26 08:42", "vendredi à 17:30"},
  };
  set("absence_minutes", "10");
  for (const Case& c : cases) {
    const std::string day = c.day;
    add_row(db(), lot_, paris_at(day + " 17:00"), std::nullopt);
    now_ = paris_at(c.now);
    // The idle time is chosen so that now minus it falls exactly at 17:30 on the start day.
    platform_.set_idle_seconds(static_cast<double>(now_ - paris_at(day + " 17:30")));
    ticker_->tick();
    const auto notifications = platform_.take_desktop().notifications;
    ASSERT_EQ(notifications.size(), 1u) << c.now;
    // After the midnight cut the run's current piece starts at today's local midnight, so that
    // instant, not 17:00, comes first in the id; the idle start follows it.
    EXPECT_EQ(notifications[0].id, "chrono:absence-" + std::to_string(paris_at(std::string(c.now).substr(0, 10) + " 00:00")) +
                                       "@" + std::to_string(paris_at(day + " 17:30")));
    EXPECT_EQ(notifications[0].body, "Relecture tourne toujours, mais l'ordinateur est resté sans activité depuis " +
                                         std::string(c.named) + ". Que faire de ce temps ?");
    EXPECT_EQ(notifications[0].buttons, (std::vector<NotificationButton>{{"pendro.stop-at", "Arrêter " + std::string(c.named)},
                                                                         {"pendro.pause-at", "Faire une pause"},
                                                                         {"pendro.keep", "Continuer"}}));
    // The start day was closed automatically on this same tick, before the reminder was posted.
    EXPECT_EQ(day_status(db(), day), DayStatus::closed);
    // The lot stops where the person left; the next case starts with a fresh memory.
    handle_notification_response(*app_, notifications[0].id, "pendro.stop-at", [](auto work) { work(); });
    ASSERT_FALSE(open_entry(db())) << c.now;
    // A fresh ticker forgets the notifications it has already posted, so the second case is told
    // in full.
    ticker_ = std::make_unique<Ticker>(*app_, chords_);
  }
}

TEST_F(TickerTest, NotificationsOfARunAreWithdrawnWhenItEnds) {
  set("absence_minutes", "10");
  const std::int64_t start = paris_at("2026-05-12 23:00");
  const std::int64_t open = add_row(db(), lot_, start, std::nullopt);
  now_ = paris_at("2026-05-12 23:50");
  // Setting until to now makes the countdown ring on this first tick; the 900 s idle time triggers
  // the absence reminder on the same tick.
  db().run("UPDATE entries SET until = ?1 WHERE id = ?2", now_, open);
  platform_.set_idle_seconds(900);
  ticker_->tick();
  auto desktop = platform_.take_desktop();
  ASSERT_EQ(desktop.notifications.size(), 2u);
  const std::string timer = desktop.notifications[0].id, absence = desktop.notifications[1].id;
  EXPECT_EQ(timer, "chrono:timer-" + std::to_string(now_) + "#" + std::to_string(start));

  now_ = paris_at("2026-05-13 00:30");  // the run goes on past midnight, cut in two
  platform_.set_idle_seconds(0);
  ticker_->tick();
  // Crossing midnight splits the entry but is still the same run, so neither notification is
  // withdrawn.
  EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << "the same run, cut at midnight";

  db().run("UPDATE entries SET end_at = ?1 WHERE end_at IS NULL", now_);  // stopped elsewhere
  // Another lot starts at the same second, so something is still running, but it is not the run
  // those notifications were about.
  add_row(db(), named_lot(db(), "Autre"), now_, std::nullopt);          // and another lot started
  now_ += 1;
  ticker_->tick();
  // Both notifications are withdrawn on one tick, in the order they were posted.
  EXPECT_EQ(platform_.take_desktop().withdrawn, (std::vector<std::string>{timer, absence}));
  now_ += 60;
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << "each withdrawn once";
}

// Yesterday at 22:00 a lot started with a countdown to 23:00; the ticker first sees it at 19:58,
// after the midnight cut: both texts tell the run's length, not that of today's piece.
TEST_F(TickerTest, ALotRunningSinceYesterdayIsToldAtItsRunsLength) {
  set("forgotten_lot_minutes", "60");
  // The three cases give 21 h 58 on an ordinary night, an hour less on the night the clocks go
  // forward and an hour more on the night they go back.
  struct Case {
    const char* yesterday;
    const char* today;
    const char* length;
  };
  const Case cases[] = {
      {"2026-05-11", "2026-05-12", "21 h 58"},
      {"2026-03-28", "2026-03-29", "20 h 58"},  // the night summer time begins
      {"2026-10-24", "2026-10-25", "22 h 58"},  // the night it ends
  };
  for (const Case& c : cases) {
    const std::string yesterday = c.yesterday, today = c.today;
    const std::int64_t open = add_row(db(), lot_, paris_at(yesterday + " 22:00"), std::nullopt);
    db().run("UPDATE entries SET until = ?1 WHERE id = ?2", paris_at(yesterday + " 23:00"), open);
    now_ = paris_at(today + " 19:58");
    ticker_->tick();
    const auto notifications = platform_.take_desktop().notifications;
    ASSERT_EQ(notifications.size(), 2u) << today;
    // The id is keyed by today's midnight, the start of today's piece, while the title tells the
    // whole run's length.
    EXPECT_EQ(notifications[0].id, "chrono:forgotten-" + std::to_string(paris_at(today + " 00:00")));
    EXPECT_EQ(notifications[0].title, "Lot en cours depuis " + std::string(c.length));
    // The second notification is the countdown's, overdue since the previous evening.
    EXPECT_EQ(notifications[1].body, "Relecture · " + std::string(c.length) + ". Elle devait s'arrêter hier à 23:00.");
    // Deleting the entries and rebuilding the ticker keeps each case independent of the runs and
    // notifications of the one before.
    db().run("DELETE FROM entries");
    ticker_ = std::make_unique<Ticker>(*app_, chords_);
  }
}

// The forgotten-lot notification leaves the screen once its lot no longer runs, whoever ended it:
// the page's stop, the tray's pause, a switch to another lot, the companion writing the database.
TEST_F(TickerTest, AForgottenLotsNotificationLeavesWhenTheLotNoLongerRuns) {
  set("forgotten_lot_minutes", "60");
  // Actions use the same zone and clock as the app, so their writes land at now_.
  const ActionClock clock{paris(), [this] { return now_; }};
  // This lot exists so the switch case has a target.
  named_lot(db(), "Autre");
  struct Case {
    const char* how;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"stopped from the page", [&] { stop_active_lot(db(), clock); }},
      {"paused from the tray", [&] { tray_lot_action(*app_, "tray-pause"); }},
      {"switched", [&] { switch_lot(db(), clock, StartRequest{.lot = {.name = "Autre"}}); }},
      {"stopped by the companion", [&] { db().run("UPDATE entries SET end_at = ?1 WHERE end_at IS NULL", now_); }},
  };
  for (const Case& c : cases) {
    // Each case first ends any run left open and clears a pause left by an earlier case.
    db().run("UPDATE entries SET end_at = ?1 WHERE end_at IS NULL", now_);
    db().run("UPDATE state SET paused_lot_id = NULL");
    // A jump of one day gives each case a new date and a start of its own, so the forgotten ids
    // differ.
    now_ += 86400;
    const std::int64_t start = now_;
    add_row(db(), lot_, start, std::nullopt);
    // Exactly forgotten_lot_minutes after the start, so the notification is posted on this tick.
    now_ += 3600;
    ticker_->tick();
    auto desktop = platform_.take_desktop();
    ASSERT_EQ(desktop.notifications.size(), 1u) << c.how;
    const std::string forgotten = desktop.notifications[0].id;
    // Here the run began after midnight, so the id carries the entry's own start.
    EXPECT_EQ(forgotten, "chrono:forgotten-" + std::to_string(start)) << c.how;

    now_ += 60;
    ticker_->tick();
    EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << c.how << ": the lot still runs";
    // Each case ends the lot its own way; the tick one second later must withdraw the
    // notification.
    c.end();
    now_ += 1;
    ticker_->tick();
    EXPECT_EQ(platform_.take_desktop().withdrawn, std::vector<std::string>{forgotten}) << c.how;
    now_ += 60;
    ticker_->tick();
    EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << c.how << ": withdrawn once";
  }
}

// Said again after the midnight cut, a forgotten-lot notification takes the place of the one that
// told a shorter run; the countdown's leaves once the countdown is pushed back.
TEST_F(TickerTest, ARunsNotificationsLeaveWhenOvertaken) {
  set("forgotten_lot_minutes", "60");
  set("timer_reminder_minutes", "0");
  // Reminders are off, so each notification in this test appears only once. The lot starts at
  // 22:00 with a countdown to 22:30; at 23:00 it is past both the 60-minute mark and the
  // countdown.
  const std::int64_t start = paris_at("2026-05-12 22:00");
  const std::int64_t open = add_row(db(), lot_, start, std::nullopt);
  db().run("UPDATE entries SET until = ?1 WHERE id = ?2", paris_at("2026-05-12 22:30"), open);
  now_ = paris_at("2026-05-12 23:00");
  ticker_->tick();
  auto desktop = platform_.take_desktop();
  ASSERT_EQ(desktop.notifications.size(), 2u);
  const std::string evening = desktop.notifications[0].id, timer = desktop.notifications[1].id;

  now_ = paris_at("2026-05-13 00:30");
  ticker_->tick();
  EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << "the same run, cut at midnight";
  // Today's piece began at midnight, so the 60-minute mark is reached again at 01:00. The new
  // notification tells the run's 3 h 00 (22:00 to 01:00) and replaces the evening one.
  now_ = paris_at("2026-05-13 01:00");
  ticker_->tick();
  desktop = platform_.take_desktop();
  ASSERT_EQ(desktop.notifications.size(), 1u);
  EXPECT_EQ(desktop.notifications[0].title, "Lot en cours depuis 3 h 00");
  EXPECT_EQ(desktop.withdrawn, std::vector<std::string>{evening});

  const ActionClock clock{paris(), [this] { return now_; }};
  // Moving the countdown's end later makes the ring already shown out of date, so it is withdrawn
  // on the next tick.
  extend_timer(db(), clock, 15);
  now_ += 1;
  ticker_->tick();
  EXPECT_EQ(platform_.take_desktop().withdrawn, std::vector<std::string>{timer});
}

// The day's closing notification leaves once the day is closed, from the Day tab or by the
// automatic closing the morning after, and at midnight when the day is left open: it says "today".
TEST_F(TickerTest, TheClosingNotificationLeavesWhenItsDayIsClosed) {
  set("close_reminder", "18:00");
  // withdrawn is true in every case; the flag keeps an empty expectation possible for a case where
  // the notification should stay.
  struct Case {
    const char* how;
    const char* auto_close;
    std::function<void()> close;
    bool withdrawn;
  };
  const Case cases[] = {
      {"closed from the Day tab", "true", [&] { mark_day_closed(ctx(now_), "2026-05-12"); }, true},
      {"closed by the automatic closing", "true", [&] { now_ = paris_at("2026-05-13 08:00"); }, true},
      {"left open overnight", "false", [&] { now_ = paris_at("2026-05-13 08:00"); }, true},
  };
  for (const Case& c : cases) {
    // The entries end at 17:00, so no lot is running; a fresh ticker ensures the 18:00 reminder is
    // posted anew in each case.
    db().run("DELETE FROM entries");
    db().run("DELETE FROM days");
    set("auto_close_days", c.auto_close);
    add_row(db(), lot_, paris_at("2026-05-12 09:00"), paris_at("2026-05-12 17:00"));
    ticker_ = std::make_unique<Ticker>(*app_, chords_);
    now_ = paris_at("2026-05-12 18:00");
    ticker_->tick();
    auto desktop = platform_.take_desktop();
    ASSERT_EQ(desktop.notifications.size(), 1u) << c.how;
    ASSERT_EQ(desktop.notifications[0].id, "day:close-2026-05-12") << c.how;
    now_ += 60;
    ticker_->tick();
    EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << c.how << ": the day is still open";
    c.close();
    now_ += 1;
    ticker_->tick();
    EXPECT_EQ(platform_.take_desktop().withdrawn,
              c.withdrawn ? std::vector<std::string>{"day:close-2026-05-12"} : std::vector<std::string>{})
        << c.how;
  }
}

// Left open with the automatic closing off, the day's closing notification says "today" and opens
// today's Day tab: it leaves at the local midnight that ends its day, to the second, on the nights
// summer time begins and ends too.
TEST_F(TickerTest, AnOpenDaysClosingNotificationLeavesAtMidnight) {
  set("close_reminder", "18:00");
  set("work_days", "1,2,3,4,5,6,7");
  set("auto_close_days", "false");
  // 03-28 and 10-24 are Saturdays, which is why work_days lists every day; they are the eves of
  // the two clock changes.
  for (const char* day : {"2026-05-12", "2026-03-28", "2026-10-24"}) {
    db().run("DELETE FROM entries");
    const std::string date = day;
    add_row(db(), lot_, paris_at(date + " 09:00"), paris_at(date + " 17:00"));
    ticker_ = std::make_unique<Ticker>(*app_, chords_);
    now_ = paris_at(date + " 18:00");
    ticker_->tick();
    ASSERT_EQ(platform_.take_desktop().notifications.size(), 1u) << day;
    // The second bound is the local midnight that ends the date, found in the zone itself, so the
    // clock changes are taken into account.
    const std::int64_t midnight = local_day_bounds(paris(), date).second;
    now_ = midnight - 1;
    ticker_->tick();
    EXPECT_TRUE(platform_.take_desktop().withdrawn.empty()) << day << ": still its day";
    now_ = midnight;
    ticker_->tick();
    EXPECT_EQ(platform_.take_desktop().withdrawn, std::vector<std::string>{"day:close-" + date}) << day;
    // The notification is withdrawn, but the day itself is not closed.
    EXPECT_EQ(day_status(db(), date), DayStatus::open) << day;
  }
}

// The loop waits up to 400 × 5 ms = 2 s for a first title, which shows a pass has run; stop must
// then return within 900 ms.
TEST_F(TickerTest, ThreadStopsPromptly) {
  auto thread = TickerThread::start(*app_, chords_);
  for (int i = 0; i < 400 && platform_.take_desktop().titles.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto started = std::chrono::steady_clock::now();
  thread->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900)) << "the sleep is cut short";
}

}  // namespace
}  // namespace pendro::testing
