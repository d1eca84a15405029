/*
 * Decides which reminders a tick makes due. due_reminders checks the day's close first and, only
 * while a lot runs, then checks for a forgotten lot, a countdown that has ended and an absence, in
 * that order. ReminderMemory passes by reference through every check and records what was said, so
 * each reminder comes once per day, open entry, countdown end or idle period. A check that returns
 * a reminder has already recorded it. local_moment words an instant in French relative to another,
 * for reminder text.
 */
#include "background/reminders.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "reports/french_text.h"
#include "time/dates.h"
#include "time/zone.h"

namespace pendro {
namespace {

std::int64_t day_remainder(std::int64_t seconds) {
  // The remainder is brought into [0, 86400) for negative input too: -60 becomes 86340.
  std::int64_t r = seconds % 86400;
  return r < 0 ? r + 86400 : r;
}

// How long the lot has run: from the start of its run, which a midnight cut does not move.
std::int64_t run_length(const TickState& tick) { return std::max<std::int64_t>(0, tick.now - tick.run_start); }

bool is_work_day(const ReminderSettings& settings, int weekday) {
  return std::find(settings.work_days.begin(), settings.work_days.end(), weekday) != settings.work_days.end();
}

std::optional<Reminder> close_reminder(const ReminderSettings& settings, const TickState& tick, ReminderMemory& memory) {
  // Due only when a close time is set, today is a work day, at least a second was tracked, the day
  // is open, the close time has passed, and no close reminder was given today.
  if (!settings.close_time || !is_work_day(settings, tick.weekday) || tick.worked < 1 ||
      tick.day_status != DayStatus::open || tick.seconds_of_day < *settings.close_time ||
      memory.close_date == tick.today) {
    return std::nullopt;
  }
  memory.close_date = tick.today;
  return Reminder{.id = "close-" + tick.today,
                  .title = "Clôturer la journée",
                  .body = format_duration_hm(tick.worked) +
                          " chronométrées aujourd'hui. Ouvre la Journée pour clôturer et copier le résumé.",
                  .chrono = false,
                  .kind = ReminderKind::close,
                  .said_at = tick.now};
}

// Names no time of day; the zone is there for the signature it shares with the timer and absence checks.
std::optional<Reminder> forgotten_reminder(const ReminderSettings& settings, const TickState& tick,
                                           const LocalZone&, ReminderMemory& memory) {
  // Due by the open entry's length: after a midnight cut the lot is reminded of again once it has
  // run that long since midnight. The text tells the whole run all the same.
  const std::int64_t elapsed = tick.now - tick.since;
  // For example, with forgotten_minutes 120, since 1000 and now 8200, the elapsed time is 7200 and
  // the reminder is due once for that `since`.
  if (settings.forgotten_minutes < 1 || elapsed < settings.forgotten_minutes * 60 ||
      memory.forgotten_since == tick.since) {
    return std::nullopt;
  }
  memory.forgotten_since = tick.since;
  return Reminder{.id = "forgotten-" + std::to_string(tick.since),
                  .title = "Lot en cours depuis " + format_duration_hm(run_length(tick)),
                  .body = tick.label_with_subtask +
                          " tourne toujours. Oublié ? Ouvre Pendro pour l'arrêter ou changer de lot.",
                  .chrono = true,
                  .kind = ReminderKind::forgotten,
                  .run_start = tick.run_start,
                  .said_at = tick.now};
}

std::optional<Reminder> timer_reminder(const ReminderSettings& settings, const TickState& tick,
                                       const LocalZone& zone, ReminderMemory& memory) {
  if (!settings.ring || !tick.countdown || tick.now < tick.countdown->until) return std::nullopt;
  const Countdown& countdown = *tick.countdown;
  // `rung` means the memory already holds a ring for this very countdown end.
  const bool rung = memory.timer && memory.timer->until == countdown.until;
  bool due = false;
  if (!countdown.ring_sent_at && !rung) {
    due = true;  // the first ring
  } else {
    // A ring stored by an earlier run only ever repeats; the first ring is not said twice.
    const std::int64_t base = !countdown.ring_sent_at ? memory.timer->sent_at
                              : rung ? std::max(*countdown.ring_sent_at, memory.timer->sent_at)
                                     : *countdown.ring_sent_at;
    due = settings.repeat_minutes >= 1 && tick.now - base >= settings.repeat_minutes * 60;
  }
  if (!due) return std::nullopt;
  memory.timer = ReminderMemory::TimerRing{countdown.until, tick.now};
  const std::string lot = tick.subtask ? tick.label + " › " + *tick.subtask : tick.label;
  return Reminder{.id = "timer-" + std::to_string(countdown.until),
                  .title = "La minuterie est terminée",
                  .body = lot + " · " + format_duration_hm(run_length(tick)) +
                          ". Elle devait s'arrêter " + local_moment(zone, countdown.until, tick.now).at_text() + ".",
                  .chrono = true,
                  .kind = ReminderKind::timer,
                  .run_start = tick.run_start,
                  .said_at = tick.now};
}

std::optional<Reminder> absence_reminder(const ReminderSettings& settings, const TickState& tick,
                                         const LocalZone& zone, ReminderMemory& memory) {
  if (settings.absence_minutes < 1 || !tick.idle) return std::nullopt;
  const std::int64_t idle = *tick.idle;
  if (idle < settings.absence_minutes * 60) {
    // Below the threshold the memory is cleared, so the next idle period can remind again.
    memory.absence_start.reset();  // back at the keyboard: the next idle period may remind again
    return std::nullopt;
  }
  // This idle period was already reminded of.
  if (memory.absence_start) return std::nullopt;
  const std::int64_t idle_start = tick.now - idle;
  memory.absence_start = idle_start;
  // The idle start is passed on only when it lies after the run's start; otherwise the plain
  // absence category without stop-at buttons is used.
  return Reminder{.idle_since = idle_start > tick.run_start ? std::optional(idle_start) : std::nullopt,
                  .id = "absence-" + std::to_string(tick.since),
                  .title = "Tu es parti ?",
                  .body = tick.label_with_subtask + " tourne toujours, mais l'ordinateur est resté sans activité depuis " +
                          local_moment(zone, idle_start, tick.now).text() + ". Que faire de ce temps ?",
                  .chrono = true,
                  .kind = ReminderKind::absence,
                  .run_start = tick.run_start,
                  .said_at = tick.now};
}

}  // namespace

std::string clock_hh_mm(std::int64_t seconds_of_day) {
  const std::int64_t s = day_remainder(seconds_of_day);
  char text[16];
  // For example, 3725 gives "01:02".
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s % 3600 / 60));
  return text;
}

std::string LocalMoment::text() const { return day.empty() ? clock : day + " à " + clock; }

std::string LocalMoment::at_text() const { return day.empty() ? "à " + clock : text(); }

LocalMoment local_moment(const LocalZone& zone, std::int64_t instant, std::int64_t now) {
  // The clock uses the zone's offset at the instant itself, not at `now`.
  LocalMoment moment{.clock = clock_hh_mm(instant + zone.utc_offset(instant))};
  const std::int64_t day = local_day_number(zone, instant);
  const std::int64_t days_back = local_day_number(zone, now) - day;
  if (days_back == 0) return moment;
  if (days_back == 1) {
    moment.day = "hier";
    return moment;
  }
  const std::string date = day_number_text(day);
  // iso_weekday counts from 1, hence the index minus one.
  moment.day = kWeekdaysFr[iso_weekday(date) - 1];
  // Within the past week the weekday alone is unambiguous; further away the date goes with it.
  if (days_back > 1 && days_back < 7) return moment;
  // The day and month are read from characters 8–9 and 5–6 of day_number_text's result; std::stoi
  // drops the leading zero.
  moment.day.append(" ").append(std::to_string(std::stoi(date.substr(8, 2))));
  moment.day.append(" ").append(kMonthsFr[std::stoi(date.substr(5, 2)) - 1]);
  // The year too when it is not the year of `now`.
  if (date.compare(0, 4, day_number_text(day + days_back), 0, 4) != 0) moment.day.append(" ").append(date, 0, 4);
  return moment;
}

bool any_reminder_on(const ReminderSettings& settings) {
  return settings.close_time || settings.forgotten_minutes >= 1 || settings.ring || settings.absence_minutes >= 1;
}

std::vector<Reminder> due_reminders(const ReminderSettings& settings, const TickState& tick, const LocalZone& zone,
                                    ReminderMemory& memory) {
  std::vector<Reminder> due;
  if (auto r = close_reminder(settings, tick, memory)) due.push_back(std::move(*r));
  // The close reminder does not need a running lot; the other three do.
  if (!tick.running) return due;
  // This order is the order the reminders take in the result.
  for (auto check : {forgotten_reminder, timer_reminder, absence_reminder}) {
    if (auto r = check(settings, tick, zone, memory)) due.push_back(std::move(*r));
  }
  return due;
}

}  // namespace pendro
