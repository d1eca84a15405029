// Which reminders are due, from the settings, the moment and what was already said.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "background/reminders.h"
#include "reports/french_text.h"
#include "test_db.h"

namespace pendro::testing {
namespace {

// Every case is placed against this instant; k18h is the same clock time as seconds since
// midnight.
const std::int64_t kNow = paris_at("2026-05-12 18:00");
constexpr std::int64_t k18h = 18 * 3600;

// Settings are left at their defaults, with Monday to Friday (1 to 5) as work days; each case
// below turns on only the reminders it tests.
ReminderSettings all_off() {
  ReminderSettings s;
  s.work_days = {1, 2, 3, 4, 5};
  return s;
}

std::vector<Reminder> due_in_paris(const ReminderSettings& settings, const TickState& tick, ReminderMemory& memory) {
  return due_reminders(settings, tick, paris(), memory);
}

// Tuesday 18:00 in Paris, a lot running for an hour, one hour worked, the day open.
TickState running_tick() {
  TickState t;
  t.running = true;
  t.label = "Relecture";
  t.subtask = "Front";
  t.label_with_subtask = "Relecture · Front";
  t.since = kNow - 3600;
  // since is the current piece's start and run_start is the run's start; they are equal here and
  // differ once a run crosses midnight.
  t.run_start = t.since;
  t.today = "2026-05-12";
  t.now = kNow;
  t.seconds_of_day = k18h;
  t.worked = 3600;
  t.weekday = 2;
  return t;
}

std::vector<std::string> ids(const std::vector<Reminder>& reminders) {
  std::vector<std::string> out;
  for (const auto& r : reminders) out.push_back(r.id);
  return out;
}

TEST(Reminders, DueOnAFreshMemory) {
  const std::string since = std::to_string(kNow - 3600);
  struct Case {
    const char* name;
    std::function<void(ReminderSettings&, TickState&)> setup;
    std::vector<std::string> expected;
  };
  // close is due from the close time on, on a work day with something worked and the day neither
  // closed nor declared. forgotten is due at the set length (60 min against a run of 3600 s) but
  // not at 61 min. The timer is due from its end with the ring on. absence is due from exactly the
  // set idle length (600 s for 10 min, not 599 s), and an unknown idle gives nothing.
  const std::vector<Case> cases = {
      {"close at its time exactly", [](auto& s, auto&) { s.close_time = k18h; }, {"close-2026-05-12"}},
      {"close one second early", [](auto& s, auto& t) { s.close_time = k18h; t.seconds_of_day = k18h - 1; }, {}},
      {"close on a closed day", [](auto& s, auto& t) { s.close_time = k18h; t.day_status = DayStatus::closed; }, {}},
      {"close on a declared day", [](auto& s, auto& t) { s.close_time = k18h; t.day_status = DayStatus::declared; }, {}},
      {"close outside the work days", [](auto& s, auto& t) { s.close_time = k18h; t.weekday = 6; }, {}},
      {"close with nothing worked", [](auto& s, auto& t) { s.close_time = k18h; t.worked = 0; }, {}},
      {"close with one second worked", [](auto& s, auto& t) { s.close_time = k18h; t.worked = 1; }, {"close-2026-05-12"}},
      {"forgotten at its length", [](auto& s, auto& t) { s.forgotten_minutes = 60; (void)t; }, {"forgotten-" + since}},
      {"forgotten one second short", [](auto& s, auto&) { s.forgotten_minutes = 61; }, {}},
      {"forgotten off", [](auto& s, auto&) { s.forgotten_minutes = 0; }, {}},
      {"timer over, first ring", [](auto& s, auto& t) { s.ring = true; t.countdown = Countdown{kNow, std::nullopt}; },
       {"timer-" + std::to_string(kNow)}},
      {"timer not over yet", [](auto& s, auto& t) { s.ring = true; t.countdown = Countdown{kNow + 1, std::nullopt}; }, {}},
      {"timer over with the ring off", [](auto&, auto& t) { t.countdown = Countdown{kNow - 60, std::nullopt}; }, {}},
      {"timer rung by an earlier run, no repeat",
       [](auto& s, auto& t) { s.ring = true; t.countdown = Countdown{kNow - 600, kNow - 500}; }, {}},
      {"timer rung by an earlier run, repeat due",
       [](auto& s, auto& t) { s.ring = true; s.repeat_minutes = 2; t.countdown = Countdown{kNow - 600, kNow - 120}; },
       {"timer-" + std::to_string(kNow - 600)}},
      {"idle exactly the absence length", [](auto& s, auto& t) { s.absence_minutes = 10; t.idle = 600; },
       {"absence-" + since}},
      {"idle one second short", [](auto& s, auto& t) { s.absence_minutes = 10; t.idle = 599; }, {}},
      {"idle unknown", [](auto& s, auto&) { s.absence_minutes = 10; }, {}},
      {"nothing running: only the day",
       [](auto& s, auto& t) {
         s.close_time = k18h, s.forgotten_minutes = 1, s.ring = true, s.absence_minutes = 1;
         // With nothing running only close is said, even though the countdown and the idle time
         // would qualify.
         t.running = false, t.countdown = Countdown{kNow - 60, std::nullopt}, t.idle = 3600;
       },
       {"close-2026-05-12"}},
      {"every kind at once, in order",
       [](auto& s, auto& t) {
         s.close_time = k18h, s.forgotten_minutes = 1, s.ring = true, s.absence_minutes = 1;
         // All four kinds are due and come in the order close, forgotten, timer, absence.
         t.countdown = Countdown{kNow - 60, std::nullopt}, t.idle = 3600;
       },
       {"close-2026-05-12", "forgotten-" + since, "timer-" + std::to_string(kNow - 60), "absence-" + since}},
  };
  // A repeat of 2 min is due exactly 120 s after the last ring, and without a repeat an earlier
  // ring keeps the timer quiet. Settings, tick and memory are rebuilt for each case, so no case
  // sees another's memory.
  for (const Case& c : cases) {
    ReminderSettings settings = all_off();
    TickState tick = running_tick();
    c.setup(settings, tick);
    ReminderMemory memory;
    EXPECT_EQ(ids(due_in_paris(settings, tick, memory)), c.expected) << c.name;
  }
}

TEST(Reminders, TextsOfEachKind) {
  ReminderSettings s = all_off();
  s.close_time = k18h, s.forgotten_minutes = 60, s.ring = true, s.absence_minutes = 10;
  TickState t = running_tick();
  // 7 h 05 min 59 s is shown as 7 h 05: the seconds are dropped.
  t.worked = 7 * 3600 + 5 * 60 + 59;
  t.countdown = Countdown{kNow - 125, std::nullopt};  // ended at 17:57:55
  t.idle = 1800;                                       // since 17:30, after the lot's start
  ReminderMemory memory;
  const auto due = due_in_paris(s, t, memory);
  ASSERT_EQ(due.size(), 4u);
  // The close reminder carries no idle start, its chrono flag off, run_start 0, and the tick's now
  // as said_at.
  EXPECT_EQ(due[0], (Reminder{std::nullopt, "close-2026-05-12", "Clôturer la journée",
                              "7 h 05 chronométrées aujourd'hui. Ouvre la Journée pour clôturer et copier le résumé.",
                              false, ReminderKind::close, 0, kNow}));
  EXPECT_EQ(due[1].title, "Lot en cours depuis 1 h 00");
  EXPECT_EQ(due[1].body, "Relecture · Front tourne toujours. Oublié ? Ouvre Pendro pour l'arrêter ou changer de lot.");
  EXPECT_TRUE(due[1].chrono);
  EXPECT_EQ(due[2].title, "La minuterie est terminée");
  // The timer text joins label and subtask with › and adds the run's length, while the other kinds
  // use label_with_subtask.
  EXPECT_EQ(due[2].body, "Relecture › Front · 1 h 00. Elle devait s'arrêter à 17:57.");
  // The idle began at 17:30, after the lot's 17:00 start, so that start is kept for the stop-at
  // button.
  EXPECT_EQ(due[3].idle_since, kNow - 1800);
  EXPECT_EQ(due[3].title, "Tu es parti ?");
  EXPECT_EQ(due[3].body,
            "Relecture · Front tourne toujours, mais l'ordinateur est resté sans activité depuis 17:30. Que faire de ce temps ?");

  // A lot without subtask at 01:00, started at midnight; an idle period that began before the lot,
  // yesterday: no idle start to act on, and the day named.
  t.subtask.reset();
  // It is now 01:00 with since and run_start at midnight; an idle time of 7200 s began at 23:00
  // the day before, earlier than the run.
  t.now = paris_at("2026-05-13 01:00"), t.seconds_of_day = 3600, t.since = t.now - 3600, t.run_start = t.since;
  t.countdown = Countdown{t.now - 125, std::nullopt};
  t.idle = 7200;
  ReminderMemory fresh;
  // With close off, three are due: forgotten, timer and absence.
  s.close_time.reset();
  const auto night = due_in_paris(s, t, fresh);
  ASSERT_EQ(night.size(), 3u);
  // Without a subtask the timer text names the label alone; its end, 00:57:55, falls today, so no
  // day is named.
  EXPECT_EQ(night[1].body, "Relecture · 1 h 00. Elle devait s'arrêter à 00:57.");
  EXPECT_EQ(night[2].idle_since, std::nullopt);
  EXPECT_NE(night[2].body.find("depuis hier à 23:00."), std::string::npos) << night[2].body;
}

// A lot running since 22:00 the evening before, cut at midnight, its countdown over at 23:00: its
// texts tell how long the run has gone on, over a plain night and over both clock changes; a
// break ends a run, and the lot's time is told from its resumption.
TEST(Reminders, TheRunsLengthIsToldAcrossMidnight) {
  struct Case {
    const char* name;
    const char* run_start;
    const char* now;
    const char* length;
    const char* until;
  };
  const Case cases[] = {
      {"a plain night", "2026-05-11 22:00", "2026-05-12 19:58", "21 h 58", "hier à 23:00"},
      {"the night summer time begins", "2026-03-28 22:00", "2026-03-29 19:58", "20 h 58", "hier à 23:00"},
      {"the night summer time ends", "2026-10-24 22:00", "2026-10-25 19:58", "22 h 58", "hier à 23:00"},
      {"two nights", "2026-05-10 22:00", "2026-05-12 08:00", "34 h 00", "dimanche à 23:00"},
      {"resumed after a break this morning", "2026-05-12 10:30", "2026-05-12 19:58", "9 h 28", "hier à 23:00"},
  };
  for (const Case& c : cases) {
    ReminderSettings s = all_off();
    s.forgotten_minutes = 60, s.ring = true;
    TickState t = running_tick();
    t.now = paris_at(c.now);
    t.run_start = paris_at(c.run_start);
    // since is the later of the run start and midnight of now's day, as the midnight cut would
    // leave it.
    t.since = std::max(t.run_start, paris_at(std::string(c.now).substr(0, 10) + " 00:00"));
    // The countdown ends at 23:00 on the run's first day; for the run resumed that morning this
    // would fall after now, so it is moved to 23:00 the day before.
    t.countdown = Countdown{paris_at(std::string(c.run_start).substr(0, 10) + " 23:00"), std::nullopt};
    if (t.countdown->until > t.now) t.countdown->until = paris_at("2026-05-11 23:00");
    ReminderMemory memory;
    const auto said = due_in_paris(s, t, memory);
    ASSERT_EQ(said.size(), 2u) << c.name;
    // The length counts from run_start: 22:00 to 19:58 the next day is 21 h 58 on a plain night,
    // an hour less when summer time begins and an hour more when it ends; 22:00 to 08:00 two days
    // on is 34 h 00, and a run resumed at 10:30 gives 9 h 28.
    EXPECT_EQ(said[0].title, std::string("Lot en cours depuis ") + c.length) << c.name;
    EXPECT_EQ(said[1].body, std::string("Relecture › Front · ") + c.length + ". Elle devait s'arrêter " + c.until + ".")
        << c.name;
  }
}

// A lot left running since 17:00 yesterday, cut at midnight, now 08:42: the idle time is measured
// against the run, not against today's piece.
TEST(Reminders, AbsenceOfALotLeftRunningOvernight) {
  constexpr std::int64_t k0842 = 8 * 3600 + 42 * 60;
  const std::int64_t now = paris_at("2026-05-12 08:42");
  // 8 h 42 min is 31320 s before now, and yesterday 17:00 is 25200 s before midnight.
  const std::int64_t midnight = now - k0842;
  const std::int64_t yesterday_17h = midnight - 7 * 3600;
  struct Case {
    const char* name;
    std::int64_t run_start;
    std::int64_t idle_start;
    std::optional<std::int64_t> idle_since;
    const char* clock;
  };
  // The idle start is kept only when it falls strictly after run_start: 17:30 after a 17:00 start
  // is kept, but 16:59 and 17:00 are not, nor is 17:30 yesterday for a run begun at midnight.
  const Case cases[] = {
      {"idle from 17:30 yesterday", yesterday_17h, yesterday_17h + 1800, yesterday_17h + 1800, "hier à 17:30"},
      {"idle from before the run began", yesterday_17h, yesterday_17h - 60, std::nullopt, "hier à 16:59"},
      {"idle from the run's start", yesterday_17h, yesterday_17h, std::nullopt, "hier à 17:00"},
      {"idle from 17:30, the run started at midnight", midnight, yesterday_17h + 1800, std::nullopt, "hier à 17:30"},
  };
  for (const Case& c : cases) {
    ReminderSettings s = all_off();
    s.absence_minutes = 10;
    TickState t = running_tick();
    t.now = now;
    t.seconds_of_day = k0842;
    t.since = midnight;
    t.run_start = c.run_start;
    t.idle = now - c.idle_start;
    ReminderMemory memory;
    const auto due = due_in_paris(s, t, memory);
    ASSERT_EQ(due.size(), 1u) << c.name;
    EXPECT_EQ(due[0].idle_since, c.idle_since) << c.name;
    // The id is built from since, today's midnight, while run_start carries the run's own start.
    EXPECT_EQ(due[0].id, "absence-" + std::to_string(midnight)) << c.name;
    EXPECT_EQ(due[0].run_start, c.run_start) << c.name;
    // The body names the idle start with its day in every case, whether it was kept or not.
    EXPECT_NE(due[0].body.find(std::string("depuis ") + c.clock + "."), std::string::npos) << due[0].body;
  }
}

// Every time of day is the local time of its own instant, with its day when that is not today:
// over Paris's clock changes, and over one night or several.
TEST(Reminders, TimesOfDayAcrossClockChangesAndNights) {
  struct Case {
    const char* name;
    const char* run_start;
    const char* at;    // the idle start, or the countdown's end
    const char* now;
    bool absence;
    const char* expected;
  };
  // A day up to six days back is named by its weekday, with hier for the day before today; ten
  // days back adds the day and month, and a day in the year before adds the year as well. The
  // clock time shown is the local time of that instant on both sides of a clock change.
  const Case cases[] = {
      // Summer time ended on Sunday 25 October, between the idle start and today's midnight.
      {"absence since Friday, seen on Monday", "2026-10-23 17:00", "2026-10-23 17:30", "2026-10-26 08:42", true,
       "sans activité depuis vendredi à 17:30."},
      {"countdown over on the day summer time ends", "2026-10-25 09:00", "2026-10-25 15:00", "2026-10-25 15:00",
       false, "Elle devait s'arrêter à 15:00."},
      // Summer time began on Sunday 29 March.
      {"absence since Saturday, seen on Monday", "2026-03-28 09:00", "2026-03-28 17:30", "2026-03-30 08:42", true,
       "sans activité depuis samedi à 17:30."},
      {"countdown over on the day summer time begins", "2026-03-29 09:00", "2026-03-29 15:00", "2026-03-29 15:00",
       false, "Elle devait s'arrêter à 15:00."},
      // One night, two nights, more than a week.
      {"absence since yesterday", "2026-05-10 09:00", "2026-05-10 10:00", "2026-05-11 15:00", true,
       "sans activité depuis hier à 10:00."},
      {"absence over two nights", "2026-05-09 09:00", "2026-05-09 10:00", "2026-05-11 15:00", true,
       "sans activité depuis samedi à 10:00."},
      {"countdown over before midnight", "2026-05-10 22:00", "2026-05-10 23:50", "2026-05-11 00:05", false,
       "Elle devait s'arrêter hier à 23:50."},
      {"absence more than a week back", "2026-10-16 09:00", "2026-10-16 17:30", "2026-10-26 08:42", true,
       "sans activité depuis vendredi 16 octobre à 17:30."},
      {"absence in the year before", "2025-12-29 08:00", "2025-12-29 09:00", "2026-01-06 10:00", true,
       "sans activité depuis lundi 29 décembre 2025 à 09:00."},
  };
  for (const Case& c : cases) {
    ReminderSettings s = all_off();
    TickState t = running_tick();
    t.now = paris_at(c.now);
    t.run_start = paris_at(c.run_start);
    // since is the later of the run start and an hour before now.
    t.since = std::max(t.run_start, t.now - 3600);
    if (c.absence) {
      s.absence_minutes = 10;
      // The idle time runs up to now, so it began at the case's at.
      t.idle = t.now - paris_at(c.at);
    } else {
      s.ring = true;
      t.countdown = Countdown{paris_at(c.at), std::nullopt};
    }
    ReminderMemory memory;
    const auto said = due_in_paris(s, t, memory);
    ASSERT_EQ(said.size(), 1u) << c.name;
    EXPECT_NE(said[0].body.find(c.expected), std::string::npos) << c.name << ": " << said[0].body;
  }
}

TEST(Reminders, EachIsSaidOnceUntilItsSubjectChanges) {
  ReminderSettings s = all_off();
  s.close_time = k18h, s.forgotten_minutes = 60, s.absence_minutes = 10;
  TickState t = running_tick();
  t.idle = 600;
  ReminderMemory memory;
  // Close, forgotten and absence are each due once.
  EXPECT_EQ(due_in_paris(s, t, memory).size(), 3u);

  t.now += 60, t.seconds_of_day += 60, t.idle = 660;
  EXPECT_TRUE(due_in_paris(s, t, memory).empty()) << "same date, same lot start, same idle period";

  t.idle = 5;  // back at the keyboard
  EXPECT_TRUE(due_in_paris(s, t, memory).empty());
  // Idle dropping to 5 s ended the first idle period, so reaching 600 s again brings absence back
  // under the same id, built from since.
  t.idle = 600;  // a second idle period during the same lot: the same id again
  EXPECT_EQ(ids(due_in_paris(s, t, memory)), std::vector<std::string>{"absence-" + std::to_string(t.since)});

  // The lot split at midnight: a new start, a new date.
  t.today = "2026-05-13", t.weekday = 3, t.since = t.now - 3600, t.idle = 0;
  EXPECT_EQ(ids(due_in_paris(s, t, memory)),
            (std::vector<std::string>{"close-2026-05-13", "forgotten-" + std::to_string(t.since)}));
}

TEST(Reminders, CountdownRingsThenRepeatsFromTheLastRing) {
  ReminderSettings s = all_off();
  s.ring = true;
  s.repeat_minutes = 2;
  TickState t = running_tick();
  const std::int64_t until = kNow;
  t.countdown = Countdown{until, std::nullopt};
  ReminderMemory memory;
  // Each probe sets the instant and the last ring the ticker stored, keeping one memory across
  // probes.
  auto at = [&](std::int64_t instant, std::optional<std::int64_t> ring_sent_at) {
    t.now = instant;
    t.countdown->ring_sent_at = ring_sent_at;
    return due_in_paris(s, t, memory).size();
  };
  EXPECT_EQ(at(until - 1, std::nullopt), 0u);
  EXPECT_EQ(at(until, std::nullopt), 1u);
  EXPECT_EQ(at(until + 119, until), 0u);  // the ticker has stored the ring
  // The repeat is due 120 s after the stored ring, with a repeat of 2 min.
  EXPECT_EQ(at(until + 120, until), 1u);
  EXPECT_EQ(at(until + 200, until), 0u) << "the memory's later ring counts";
  // With the stored ring now at until + 120, the next repeat is due at until + 240.
  EXPECT_EQ(at(until + 240, until + 120), 1u);

  // An extension is a new countdown: a first ring again.
  t.countdown->until = until + 900;
  EXPECT_EQ(at(until + 900, std::nullopt), 1u);

  s.repeat_minutes = 0;
  ReminderMemory once;
  // Assigning a fresh memory drops every earlier ring, since the probe lambda holds memory by
  // reference.
  memory = once;
  EXPECT_EQ(at(until + 900, std::nullopt), 1u);
  // Without a repeat there is one ring per countdown, so 8100 s later nothing more is due.
  EXPECT_EQ(at(until + 9000, until + 900), 0u);
}

TEST(Reminders, TextFormats) {
  const std::int64_t now = paris_at("2026-10-26 08:42");
  EXPECT_EQ(local_moment(paris(), now, now).at_text(), "à 08:42");
  EXPECT_EQ(local_moment(paris(), paris_at("2026-10-25 02:30:00") + 3600, now).at_text(), "hier à 02:30")
      << "the second 02:30 of the night summer time ends";
  // Six days back names only the weekday; seven days back, on the next line, adds the date.
  EXPECT_EQ(local_moment(paris(), paris_at("2026-10-20 12:00"), now).text(), "mardi à 12:00");
  EXPECT_EQ(local_moment(paris(), paris_at("2026-10-19 12:00"), now).text(), "lundi 19 octobre à 12:00");
  EXPECT_EQ(format_duration_hm(0), "0 h 00");
  // Hours are not folded into days and seconds are dropped, so 25 h 0 min 59 s gives 25 h 00.
  EXPECT_EQ(format_duration_hm(25 * 3600 + 59), "25 h 00");
  // The clock wraps around the day in both directions: -60 s gives 23:59 and 90061 s gives 01:01.
  EXPECT_EQ(clock_hh_mm(-60), "23:59");
  EXPECT_EQ(clock_hh_mm(86400 + 3661), "01:01");
}

}  // namespace
}  // namespace pendro::testing
