// Which reminders are due now (close the day, a forgotten lot, a countdown that is over, an idle
// computer while a lot runs), from the reminder settings, a picture of the moment taken by the
// ticker and what has already been said. Pure: no database, no desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stopwatch/days.h"
#include "store/settings.h"

namespace pendro {

class LocalZone;

enum class ReminderKind { close = 0, forgotten = 1, timer = 2, absence = 3 };

// The running lot's countdown: its chosen end and the last ring recorded in the database.
struct Countdown {
  std::int64_t until = 0;
  std::optional<std::int64_t> ring_sent_at;
};

// The moment as the ticker read it. The lot fields mean nothing when `running` is false.
struct TickState {
  std::optional<std::int64_t> idle;  // whole seconds since the last input; none when unknown
  bool running = false;
  std::optional<Countdown> countdown;  // running with a chosen end
  std::string label_with_subtask;
  std::string label;
  std::optional<std::string> subtask;
  std::int64_t since = 0;           // the open entry's start
  // The start of the lot's uninterrupted run: the open entry and the same lot's pieces before it
  // that the midnight cut left, each ending where the next starts. An idle period that began after
  // it began while the lot ran, even when that was before last midnight.
  std::int64_t run_start = 0;
  std::string today;              // local date
  std::int64_t now = 0;
  std::int64_t seconds_of_day = 0;  // now minus the start of today's local day
  std::int64_t worked = 0;          // seconds worked today
  DayStatus day_status = DayStatus::open;
  int weekday = 1;                  // ISO: 1 Monday … 7 Sunday
};

// What has been said already; kept by the ticker for the life of the process.
struct ReminderMemory {
  std::optional<std::int64_t> forgotten_since;  // the lot start a forgotten-lot reminder was sent for
  struct TimerRing {
    std::int64_t until = 0;
    std::int64_t sent_at = 0;
  };
  std::optional<TimerRing> timer;
  std::optional<std::int64_t> absence_start;  // the idle start an absence reminder was sent for
  std::optional<std::string> close_date;      // the date of the last close-day reminder
};

struct Reminder {
  std::optional<std::int64_t> idle_since;  // absence reminders whose idle period began during the lot
  std::string id;
  std::string title;
  std::string body;
  bool chrono = false;  // about the running lot (true) or the day (false)
  ReminderKind kind = ReminderKind::close;
  std::int64_t run_start = 0;  // chrono reminders: the start of the run they were said for
  std::int64_t said_at = 0;    // the moment it became due: the day its buttons name is told against it
  bool operator==(const Reminder&) const = default;
};

// Whether any kind of reminder is switched on at all.
bool any_reminder_on(const ReminderSettings& settings);

// The due reminders in the order close, forgotten, timer, absence, each at most once; `memory`
// learns what was said. The times of day they name are read in `zone`.
std::vector<Reminder> due_reminders(const ReminderSettings& settings, const TickState& tick, const LocalZone& zone,
                                    ReminderMemory& memory);

// How a reminder names an instant: its local time of day, after its day when that is not the day
// of `now`: "hier", the weekday within the past week, else the weekday and the date.
struct LocalMoment {
  std::string day;    // empty on the day of `now`
  std::string clock;  // "17:30"
  // "17:30", "hier à 17:30": after "depuis".
  std::string text() const;
  // "à 17:30", "hier à 17:30": after a verb ("s'arrêter", "Arrêter").
  std::string at_text() const;
};
LocalMoment local_moment(const LocalZone& zone, std::int64_t instant, std::int64_t now);

// "09:05" for seconds after local midnight, any value brought into one day first.
std::string clock_hh_mm(std::int64_t seconds_of_day);

}  // namespace pendro
