// Notifications: what each reminder shows, how a response is read, and what the buttons do to the
// lot on a real database.
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "bridge/app_state.h"
#include "stopwatch/entries.h"
#include "bridge/frame.h"
#include "stopwatch/lot_actions.h"
#include "background/notifier.h"
#include "platform/fake/fake_platform.h"
#include "store_rows.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

using Kind = NotificationResponse::Kind;
using Act = NotificationActionKind;

// Fields in order: idle start, id, title, body, chrono flag, kind; run_start and said_at are set
// afterwards where a case needs them.
Reminder reminder(ReminderKind kind, std::string id, bool chrono, std::optional<std::int64_t> idle_since = {}) {
  return Reminder{idle_since, std::move(id), "titre", "texte", chrono, kind};
}

std::vector<std::string> button_ids(const NotificationRequest& n) {
  std::vector<std::string> out;
  for (const auto& b : n.buttons) out.push_back(b.id);
  return out;
}

TEST(Notifications, WhatEachReminderShows) {
  // The button title drops the seconds, so 14:35:50 becomes 14:35, not 14:36.
  const std::int64_t idle_start = paris_at("2026-05-12 14:35:50");

  auto close = notification_for(reminder(ReminderKind::close, "close-2026-05-12", false), "Glass", paris());
  // A reminder with the chrono flag off gets the day: prefix, no category and no buttons.
  EXPECT_EQ(close.id, "day:close-2026-05-12");
  EXPECT_EQ(close.category, "");
  EXPECT_TRUE(close.buttons.empty());
  EXPECT_EQ(close.sound_name, std::nullopt) << "the default sound";

  auto forgotten = notification_for(reminder(ReminderKind::forgotten, "forgotten-5", true), "Glass", paris());
  EXPECT_EQ(forgotten.id, "chrono:forgotten-5");
  EXPECT_TRUE(forgotten.buttons.empty());

  Reminder ring = reminder(ReminderKind::timer, "timer-9", true);
  ring.run_start = 4;
  // The timer gets #run_start appended to its id, its own category, three buttons, and the chosen
  // sound under its desktop name.
  auto timer = notification_for(ring, "Glass", paris());
  EXPECT_EQ(timer.id, "chrono:timer-9#4") << "the run it rang for goes with it";
  EXPECT_EQ(timer.category, "pendro.timer");
  EXPECT_EQ(timer.buttons, (std::vector<NotificationButton>{{"pendro.extend", "Prolonger de 15 min"},
                                                            {"pendro.stop", "Arrêter le lot"},
                                                            {"pendro.clear", "Continuer sans fin"}}));
  EXPECT_EQ(timer.sound_name, "complete") << "the freedesktop sound standing for Glass";

  Reminder idle = reminder(ReminderKind::absence, "absence-7", true, idle_start);
  // said_at falls on the same day as the idle start, so the button names the time without a day.
  idle.said_at = paris_at("2026-05-12 15:00");
  auto away = notification_for(idle, "Glass", paris());
  // With an idle start, the id carries it after @ and the category offers stopping or pausing at
  // that time.
  EXPECT_EQ(away.id, "chrono:absence-7@" + std::to_string(idle_start));
  EXPECT_EQ(away.category, "pendro.absence.stop-at");
  EXPECT_EQ(away.buttons, (std::vector<NotificationButton>{{"pendro.stop-at", "Arrêter à 14:35"},
                                                           {"pendro.pause-at", "Faire une pause"},
                                                           {"pendro.keep", "Continuer"}}));
  EXPECT_EQ(away.sound_name, std::nullopt);

  // Without an idle start there is no time to reach back to: a plain category with only stop and
  // keep.
  auto away_before = notification_for(reminder(ReminderKind::absence, "absence-7", true), "Glass", paris());
  EXPECT_EQ(away_before.id, "chrono:absence-7");
  EXPECT_EQ(away_before.category, "pendro.absence");
  EXPECT_EQ(button_ids(away_before), (std::vector<std::string>{"pendro.stop", "pendro.keep"}));

  // The registered category at index 2 names its first button without a time; each notification
  // carries its own title, as checked above.
  EXPECT_EQ(notification_categories()[2].buttons[0].title, "Arrêter à l'heure de départ");
}

// The stop-at button names the idle start's own local time, and its day when that is not today.
TEST(Notifications, StopAtButtonNamesTheDayAcrossClockChanges) {
  // The first two cases span a clock change and name the weekday, the third is the day before and
  // says hier, and the last falls on the same day and names no day.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"2026-10-23 17:30", "2026-10-26 08:42", "Arrêter vendredi à 17:30"},  // over the end of summer time
      {"2026-03-28 17:30", "2026-03-30 08:42", "Arrêter samedi à 17:30"},    // over its start
      {"2026-05-10 10:00", "2026-05-11 15:00", "Arrêter hier à 10:00"},
      {"2026-05-11 10:00", "2026-05-11 15:00", "Arrêter à 10:00"},
  };
  for (const auto& [idle_start, now, title] : cases) {
    Reminder idle = reminder(ReminderKind::absence, "absence-7", true, paris_at(idle_start));
    idle.said_at = paris_at(now);
    EXPECT_EQ(notification_for(idle, "Glass", paris()).buttons.at(0).title, title) << idle_start;
  }
}

// Every sound the settings offer is sent under a name the desktop's sound theme knows.
TEST(Notifications, TimerSoundsAreFreedesktopNames) {
  // An empty choice is sent empty, and bell, already a desktop name, is sent unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"Glass", "complete"},       {"Ping", "message-new-instant"}, {"Hero", "alarm-clock-elapsed"},
      {"Funk", "dialog-warning"},  {"Submarine", "phone-incoming-call"}, {"Tink", "bell"},
      {"", ""},                    {"bell", "bell"},
  };
  for (const auto& [chosen, sent] : cases) {
    EXPECT_EQ(desktop_sound_name(chosen), sent) << chosen;
    // The same name reaches a timer notification's sound.
    EXPECT_EQ(notification_for(reminder(ReminderKind::timer, "timer-9", true), chosen, paris()).sound_name, sent);
  }
}

TEST(Notifications, ReadingResponses) {
  struct Case {
    const char* request;
    const char* action;
    NotificationResponse expected;
  };
  // An action holds its kind, a value and the start read from the id: extend carries 15 minutes,
  // stop_at and pause_at carry the instant after @, stop and clear carry 0. Timer buttons need a
  // number after #. Absence stop reads the number before @, while stop-at and pause-at need a
  // number after @; a sign is allowed, but letters, an empty value or a value past the 64-bit
  // range are refused. forgotten takes no button. A default tap opens the popover for chrono ids
  // and the day for day ids.
  const std::vector<Case> cases = {
      {"chrono:timer-9#4", "pendro.extend", {Kind::action, {Act::extend, 15, 4}}},
      {"chrono:timer-9#4", "pendro.stop", {Kind::action, {Act::stop, 0, 4}}},
      {"chrono:timer-9#4", "pendro.clear", {Kind::action, {Act::clear, 0, 4}}},
      {"chrono:timer-9", "pendro.stop", {}},
      {"chrono:timer-9#", "pendro.extend", {}},
      {"chrono:absence-7", "pendro.keep", {Kind::action, {Act::keep}}},
      {"chrono:absence-7", "pendro.stop", {Kind::action, {Act::stop, 0, 7}}},
      {"chrono:absence-7@1700", "pendro.stop-at", {Kind::action, {Act::stop_at, 1700, 7}}},
      {"chrono:absence-7@+1700", "pendro.pause-at", {Kind::action, {Act::pause_at, 1700, 7}}},
      {"chrono:absence-7@-5", "pendro.pause-at", {Kind::action, {Act::pause_at, -5, 7}}},
      {"chrono:absence-x@1700", "pendro.stop-at", {}},
      {"chrono:forgotten-7", "pendro.stop", {}},
      {"chrono:absence-7", "pendro.stop-at", {}},
      {"chrono:absence-7@17x", "pendro.stop-at", {}},
      {"chrono:absence-7@", "pendro.pause-at", {}},
      {"chrono:absence-7@99999999999999999999", "pendro.stop-at", {}},
      {"chrono:timer-9#4", "DefaultActionIdentifier", {Kind::open_popover}},
      {"day:close-2026-05-12", "com.apple.UNNotificationDefaultActionIdentifier", {Kind::open_day}},
      {"other:x", "DefaultActionIdentifier", {}},
      {"nocolon", "DefaultActionIdentifier", {}},
      {"chrono:timer-9#4", "pendro.unknown", {}},
  };
  // Other prefixes, ids without a colon and unknown actions read as an empty response.
  for (const Case& c : cases) {
    EXPECT_EQ(read_notification_response(c.request, c.action), c.expected) << c.request << " " << c.action;
  }
}

// Each test starts with one lot named Relecture and an app whose clock reads now_ on every call,
// so moving now_ moves the app.
class NotificationActionsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    app_ = std::make_unique<AppState>(platform_, paris(), [this] { return now_; }, path());
    lot_ = named_lot(db(), "Relecture");
    platform_.inspect();
  }
  void respond(const std::string& request, const std::string& action) {
    // The runner counts each piece of work handed to it and runs it before the call returns.
    handle_notification_response(*app_, request, action, [this](std::function<void()> work) {
      ++threads_;
      work();
    });
  }
  std::vector<std::string> events() {
    std::vector<std::string> names;
    const auto log = platform_.inspect();
    for (const auto& e : log["events"]) names.push_back(e["name"].get<std::string>() + " " + e["payload"].dump());
    return names;
  }
  // This is the id form a timer reminder gets: the countdown's end in the id, with the run's start
  // after #.
  static std::string timer_request(std::int64_t until, std::int64_t run_start) {
    return "chrono:timer-" + std::to_string(until) + "#" + std::to_string(run_start);
  }
  // This is the absence form: the piece's start in the id, with the idle start after @.
  static std::string absence_request(std::int64_t since, std::int64_t idle_start) {
    return "chrono:absence-" + std::to_string(since) + "@" + std::to_string(idle_start);
  }

  std::int64_t now_ = paris_at("2026-05-12 15:00");
  FakePlatform platform_;
  std::unique_ptr<AppState> app_;
  std::int64_t lot_ = 0;
  int threads_ = 0;
};

TEST_F(NotificationActionsTest, TimerButtons) {
  // An open row started an hour ago, whose countdown ended 10 min ago and has already rung.
  const std::int64_t open = add_row(db(), lot_, now_ - 3600, std::nullopt);
  db().run("UPDATE entries SET until = ?1, ring_sent_at = ?1 WHERE id = ?2", now_ - 600, open);
  const std::string request = timer_request(now_ - 600, now_ - 3600);

  // The end had already passed (now - 600), so the extension gives now + 900 rather than now +
  // 300, and the ring is cleared so it can ring again.
  respond(request, "pendro.extend");
  EXPECT_EQ(entry_timer(db(), open).until, now_ + 900) << "an end already passed counts from now";
  EXPECT_EQ(entry_timer(db(), open).ring_sent_at, std::nullopt);
  respond(request, "pendro.clear");
  EXPECT_EQ(entry_timer(db(), open).until, std::nullopt);
  respond(request, "pendro.stop");
  EXPECT_EQ(open_entry(db()), std::nullopt);
  EXPECT_EQ(events(), std::vector<std::string>(3, "pendro://changed null"));

  respond(request, "pendro.stop");  // nothing runs any more: the failure is dropped
  EXPECT_EQ(events(), std::vector<std::string>{"pendro://changed null"});
  // All four presses went through the runner, the failing one included.
  EXPECT_EQ(threads_, 4);
  EXPECT_EQ(app_->inflight.count(), 0u);
}

TEST_F(NotificationActionsTest, AbsenceButtons) {
  const std::int64_t start = now_ - 3600, idle_start = now_ - 1200;
  add_row(db(), lot_, start, std::nullopt);
  const std::string request = absence_request(start, idle_start);

  respond(request, "pendro.keep");
  EXPECT_EQ(threads_, 0) << "Continuer starts nothing";
  EXPECT_TRUE(events().empty());

  // The running row is closed at the idle start, now - 1200, and a new open row starts at now.
  respond(request, "pendro.pause-at");
  EXPECT_EQ(count_rows(db(), "end_at IS NULL AND start_at = " + std::to_string(now_)), 1) << "restarted now";
  EXPECT_EQ(count_rows(db(), "start_at = " + std::to_string(start) + " AND end_at = " + std::to_string(idle_start)), 1);

  now_ += 600;
  // After moving on 600 s, the open row started at now - 600, which is the start this request
  // names; stop-at ends it at the idle start the request carries.
  respond(absence_request(now_ - 600, now_ - 300), "pendro.stop-at");
  EXPECT_EQ(open_entry(db()), std::nullopt);
  EXPECT_EQ(count_rows(db(), "end_at = " + std::to_string(now_ - 300)), 1) << "stopped when the idle time began";
  EXPECT_EQ(events(), std::vector<std::string>(2, "pendro://changed null"));
}

// Stopped B, started C: B's notifications, still on screen, leave C as it is.
TEST_F(NotificationActionsTest, AnOldNotificationLeavesTheNextRunAlone) {
  // B runs from an hour ago with a countdown due 10 min ago and is stopped 5 min ago; C, in a
  // second lot, starts at that moment with its countdown 10 min ahead.
  const std::int64_t b_start = now_ - 3600;
  const std::int64_t b = add_row(db(), lot_, b_start, std::nullopt);
  db().run("UPDATE entries SET until = ?1 WHERE id = ?2", now_ - 600, b);
  // B is stopped through a context whose clock reads now - 300.
  stop_active_lot(db(), {paris(), [this] { return now_ - 300; }});
  const std::int64_t c = add_row(db(), named_lot(db(), "Autre"), now_ - 300, std::nullopt);
  db().run("UPDATE entries SET until = ?1 WHERE id = ?2", now_ + 600, c);

  for (const auto& [request, action] : std::vector<std::pair<std::string, std::string>>{
           {timer_request(now_ - 600, b_start), "pendro.extend"},
           {timer_request(now_ - 600, b_start), "pendro.clear"},
           {timer_request(now_ - 600, b_start), "pendro.stop"},
           {absence_request(b_start, now_ - 1200), "pendro.stop-at"},
           {absence_request(b_start, now_ - 1200), "pendro.pause-at"},
           {"chrono:absence-" + std::to_string(b_start), "pendro.stop"},
       }) {
    respond(request, action);
    // lot_ + 1 is the id the second named lot gets here.
    EXPECT_EQ(open_entry(db()), (OpenEntry{c, lot_ + 1, now_ - 300})) << request << " " << action;
    EXPECT_EQ(entry_timer(db(), c).until, now_ + 600) << request << " " << action;
    // Every response still posts one changed event, even when it changes nothing.
    EXPECT_EQ(events(), std::vector<std::string>{"pendro://changed null"});
  }
  // Only B's and C's rows exist, so no response split a row or added one.
  EXPECT_EQ(count_rows(db()), 2);
}

// A lot left running since Monday 17:00, its user idle from 17:30.
TEST_F(NotificationActionsTest, StopAtAndPauseAtReachBackOverTheNights) {
  const std::int64_t monday = add_row(db(), lot_, paris_at("2026-05-11 17:00"), std::nullopt);
  const std::int64_t idle_start = paris_at("2026-05-11 17:30");
  // Posted on Tuesday morning, after the midnight cut: the open entry then started at 00:00.
  now_ = paris_at("2026-05-12 08:42");
  // The only row started Monday 17:00, yet the request names Tuesday midnight as its start;
  // stop-at still reaches that row and ends it at 17:30.
  const std::string tuesday = absence_request(paris_at("2026-05-12 00:00"), idle_start);
  respond(tuesday, "pendro.stop-at");
  EXPECT_EQ(open_entry(db()), std::nullopt);
  EXPECT_EQ(count_rows(db()), 1);
  EXPECT_EQ(entry_by_id(db(), monday).end, idle_start);

  // The same lot left running again, the notification answered only on Wednesday morning.
  db().run("UPDATE entries SET end_at = NULL WHERE id = ?1", monday);
  now_ = paris_at("2026-05-13 08:42");
  // Answered a day after the request's start, pause-at still ends the row at Monday 17:30 and
  // reopens the lot from now.
  respond(tuesday, "pendro.pause-at");
  EXPECT_EQ(entry_by_id(db(), monday).end, idle_start);
  ASSERT_TRUE(open_entry(db()));
  EXPECT_EQ(open_entry(db())->start, now_) << "the lot goes on from now";
  EXPECT_EQ(count_rows(db()), 2) << "Tuesday's piece is gone";
  EXPECT_EQ(events(), std::vector<std::string>(2, "pendro://changed null"));
}

TEST_F(NotificationActionsTest, TapsOnTheNotification) {
  // A tap on a chrono notification opens the popover and sends no event.
  respond("chrono:timer-1#1", "DefaultActionIdentifier");
  auto log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  EXPECT_TRUE(log["events"].empty());
  respond("day:close-2026-05-12", "DefaultActionIdentifier");
  log = platform_.inspect();
  EXPECT_EQ(log["popovers"], 1);
  EXPECT_EQ(log["events"], nlohmann::ordered_json::parse(R"([{"name":"pendro://open-tab","payload":"day"}])"));
  // Taps hand no work to the runner.
  EXPECT_EQ(threads_, 0);
}

TEST_F(NotificationActionsTest, ResponsesArriveThroughThePlatform) {
  add_row(db(), lot_, now_ - 600, std::nullopt);
  // The installed handler is given only the app, not the inline runner, so its event can arrive
  // after the call returns; the loop waits up to 400 × 5 ms, 2 s in all.
  install_notification_handler(*app_);
  platform_.respond_to_notification(timer_request(now_, now_ - 600), "pendro.stop");
  for (int i = 0; i < 400 && platform_.event_names().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(platform_.event_names(), std::vector<std::string>{"pendro://changed"});
  EXPECT_EQ(open_entry(db()), std::nullopt);
}

}  // namespace
}  // namespace pendro::testing
