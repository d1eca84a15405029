/*
 * Runs the background loop once a second. Each pass checks for database writes made elsewhere,
 * refreshes a cached status when needed, and pushes the chord switch, tray menu and menu-bar title
 * from that cache. It then runs a reminder pass that withdraws notifications that are no longer
 * true and posts the reminders now due. Every step keeps state between passes, such as the last
 * data version, the menu signature, the pass minute, the next deadline and the posted
 * notifications, so unchanged work is skipped. TickerThread owns the thread; stopping it ends the
 * loop, runs finish and joins.
 */
#include "background/ticker.h"

#include <cmath>
#include <map>
#include <set>
#include <type_traits>
#include <variant>

#include "bridge/app_state.h"
#include "background/chord.h"
#include "time/dates.h"
#include "stopwatch/days.h"
#include "stopwatch/entries.h"
#include "bridge/frame.h"
#include "stopwatch/lots.h"
#include "stopwatch/open_run.h"
#include "background/notifier.h"
#include "platform/platform.h"
#include "store/settings.h"
#include "background/tray_menu_model.h"
#include "time/zone.h"

namespace pendro {
namespace {

// Floor division by 60, so negative instants land in the earlier minute: -1 gives 0 - 1 = -1,
// while 125 gives 2.
std::int64_t minute_of(std::int64_t instant) {
  std::int64_t q = instant / 60;
  return (instant % 60 < 0) ? q - 1 : q;
}

// Unless exactly "false", a display flag is on.
bool flag_on(const std::string& text) { return text != "false"; }

// Any state that is neither running nor paused shows as idle.
TrayState tray_state_of(const CurrentState& state) {
  if (std::holds_alternative<RunningState>(state)) return TrayState::running;
  if (std::holds_alternative<PausedState>(state)) return TrayState::paused;
  return TrayState::idle;
}

const char* tray_state_name(TrayState state) {
  switch (state) {
    case TrayState::running: return "running";
    case TrayState::paused: return "paused";
    case TrayState::idle: break;
  }
  return "idle";
}

// Archived projects are left out of the menu model, as they are in ticker_menu_signature.
TrayMenuModel tray_model(const TickerCache& cache) {
  TrayMenuModel model;
  model.state = tray_state_of(cache.state);
  for (const ProjectInfo& p : cache.projects) {
    if (!p.archived) model.projects.push_back({p.name, p.id, p.current});
  }
  return model;
}

// A usable idle reading: finite and not negative, in whole seconds.
std::optional<std::int64_t> idle_reading(double seconds) {
  // NaN, infinities and negative readings become "unknown"; 59.9 truncates to 59.
  if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return static_cast<std::int64_t>(std::trunc(seconds));
}

// What a reminder pass reads in its one transaction.
struct ReminderReading {
  ReminderSettings settings;
  TickState tick;
  std::map<std::string, DayStatus> posted_days;  // the days whose closing notification is on screen
};

// Everything a reminder pass needs is read in one transaction, so settings, status and day
// statuses agree with each other.
ReminderReading read_reminder_data(Db& db, const AppState& app, std::optional<std::int64_t> idle,
                                   const std::vector<std::string>& posted_days) {
  return command_transaction(db, app, [&](const OpContext& ctx) {
    ReminderReading r;
    std::vector<std::string> values;
    for (const char* key : {"close_reminder", "work_days", "forgotten_lot_minutes", "timer_ring",
                            "timer_reminder_minutes", "absence_minutes"}) {
      values.push_back(get_setting(ctx.db, key));
    }
    // The six values are passed by position, in the same order as the keys above.
    r.settings = parse_reminder_settings(values[0], values[1], values[2], values[3], values[4], values[5]);
    TickState& t = r.tick;
    t.idle = idle;
    t.now = ctx.now;
    t.today = local_date_text(ctx.zone, ctx.now);
    // Seconds since the start of today's local day, taken from the zone's day bounds rather than
    // from now modulo 86400.
    t.seconds_of_day = ctx.now - local_day_bounds(ctx.zone, t.today).first;
    t.weekday = iso_weekday(t.today);
    const CurrentState state = current_state(ctx);
    if (const auto* running = std::get_if<RunningState>(&state)) {
      t.running = true;
      t.since = running->since;
      // Without an open run, the run start is the open entry's start; otherwise it reaches back
      // over the pieces the midnight cut left.
      t.run_start = running->since;
      t.label_with_subtask = lot_title_with_subtask(running->lot);
      t.label = lot_title(running->lot);
      t.subtask = running->lot.subtask;
      if (std::optional<OpenRun> run = open_run(ctx)) {
        t.run_start = run->start();
        const EntryTimer timer = entry_timer(ctx.db, run->open().id);
        // A countdown exists only when the open entry has an end set.
        if (timer.until) t.countdown = Countdown{*timer.until, timer.ring_sent_at};
      }
    }
    t.day_status = day_status(ctx.db, t.today);
    t.worked = worked_seconds_of_day(ctx, t.today);
    // Each date in posted_days gets its status, so holds can tell whether the day is still open.
    for (const std::string& date : posted_days) r.posted_days.emplace(date, day_status(ctx.db, date));
    return r;
  });
}

}  // namespace

// Example: French, running, projects 12 "A" (current) and 13 "B" give "fr|running|*12A\x1f13B".
// Fewer than two unarchived projects stop at "fr|running|".
std::string ticker_menu_signature(bool english, const CurrentState& state, const std::vector<ProjectInfo>& projects) {
  std::string signature = english ? "en" : "fr";
  signature += '|';
  signature += tray_state_name(tray_state_of(state));
  signature += '|';
  std::vector<const ProjectInfo*> shown;
  for (const ProjectInfo& p : projects) {
    if (!p.archived) shown.push_back(&p);
  }
  if (shown.size() < 2) return signature;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) signature += "\x1f";
    if (shown[i]->current) signature += '*';
    signature += std::to_string(shown[i]->id);
    signature += shown[i]->name;
  }
  return signature;
}

Ticker::Ticker(AppState& app, Chords& chords) : app_(app), chords_(chords) {}

// The change check runs first, so a write seen this pass forces the refresh. The chord, menu and
// title steps need a cache and are skipped until one refresh has succeeded. The reminder pass
// reads its own data and runs even without a cache.
void Ticker::tick() {
  const bool changed = check_changes();
  const std::int64_t now = app_.clock();
  refresh(changed, now);
  if (cache_) {
    switch_chords_and_menu();
    post_title(now);
  }
  reminder_pass(changed);
}

// do-while: the first pass runs before any sleep. A false answer from sleep ends the loop.
void Ticker::run(const std::function<bool(std::chrono::milliseconds)>& sleep) {
  do {
    try {
      tick();
    } catch (...) {
      // A pass never ends the ticker.
    }
  } while (sleep(std::chrono::seconds(1)));
}

// Returns true when the page was told of a change. The change connection is opened lazily and
// dropped on a read failure.
bool Ticker::check_changes() {
  bool reopened = false;
  if (!change_db_) {
    try {
      change_db_.emplace(open_db(app_.db_path));
      reopened = true;
    } catch (...) {
      return false;
    }
  }
  std::int64_t version = 0;
  try {
    version = read_data_version(*change_db_);
  } catch (...) {
    change_db_.reset();  // reopened at the next pass, which then tells the page once
    return false;
  }
  // The versions of two connections cannot be compared: a reopened connection always tells.
  const bool emit = last_version_ && (reopened || *last_version_ != version);
  last_version_ = version;
  if (!emit) return false;
  try {
    app_.platform.emit_event("pendro://changed", nullptr);
  } catch (...) {
  }
  return true;
}

void Ticker::refresh(bool changed, std::int64_t now) {
  const std::int64_t minute = minute_of(now);
  // Refreshes at most once a minute unless a change was seen. Until one refresh has succeeded,
  // every pass tries again, since refreshed_once_ is set only on success.
  if (!changed && refreshed_once_ && refresh_minute_ == minute) return;
  refresh_minute_ = minute;
  try {
    DbLease lease = bridge_open_db(app_);
    Db& db = lease;
    TickerCache fresh;
    fresh.state = settle_and_status(db, app_);
    const auto flags = read_settings(db, app_, {"menu_title_show", "menu_title_seconds", "global_shortcuts"});
    fresh.title = {flag_on(flags[0]), flag_on(flags[1])};
    fresh.global_shortcuts = flag_on(flags[2]);
    fresh.projects = command_transaction(db, app_, [](const OpContext& ctx) { return list_projects(ctx); });
    // The cache is replaced as a whole, only after every read succeeded.
    cache_ = std::move(fresh);
    refreshed_once_ = true;
  } catch (...) {
    // The previous cache stays in use; the next pass refreshes again.
  }
}

void Ticker::switch_chords_and_menu() {
  const TickerCache& cache = *cache_;
  // shortcuts_sent_ starts empty, so the first cache always sends its flag.
  if (shortcuts_sent_ != cache.global_shortcuts) {
    chords_.channel.send(ChordMessage::enabling(cache.global_shortcuts));
    shortcuts_sent_ = cache.global_shortcuts;
  }
  const bool english = app_.tray_english.load();
  std::string signature = ticker_menu_signature(english, cache.state, cache.projects);
  if (signature == menu_signature_) return;
  try {
    // The signature is stored only when replace_tray_menu returns false; any other outcome, or a
    // throw, leaves it unset, so the next pass tries again.
    if (!app_.platform.replace_tray_menu(tray_model(cache), english)) menu_signature_ = std::move(signature);
  } catch (...) {
  }
}

void Ticker::post_title(std::int64_t now) {
  const TickerCache& cache = *cache_;
  std::optional<std::string> title = tray_title(cache.state, cache.title, now, chords_.pending.load());
  // The platform call is made only when title_.update returns true.
  if (!title_.update(title)) return;
  try {
    app_.platform.set_menu_bar_title(title);
  } catch (...) {
  }
}

void Ticker::reminder_pass(bool changed) {
  const std::int64_t now0 = app_.clock();
  // Due on a seen change, on the first pass, on a new minute, or once the countdown deadline has
  // passed.
  const bool due = changed || !pass_minute_ || minute_of(now0) != *pass_minute_ || (deadline_ && now0 >= *deadline_);
  if (!due) return;
  std::optional<DbLease> db;
  try {
    db.emplace(bridge_open_db(app_));
  } catch (...) {
    return;
  }
  std::optional<std::int64_t> idle;
  try {
    idle = idle_reading(app_.platform.idle_seconds());
  } catch (...) {
  }
  // now1 is read after opening the database and the idle reading; the pass minute is taken from
  // it.
  const std::int64_t now1 = app_.clock();
  close_past_days(*db);

  ReminderReading reading;
  try {
    reading = read_reminder_data(*db, app_, idle, posted_days());
  } catch (...) {
    return;  // the pass runs again at the next tick
  }
  const TickState& tick = reading.tick;
  const ReminderSettings& settings = reading.settings;
  // Pass minute and deadline are set only after a successful read, so a failed read makes every
  // tick retry.
  pass_minute_ = minute_of(now1);
  deadline_.reset();
  // Withdrawal comes before new reminders, so an untrue notification is off the screen before its
  // replacement is posted.
  withdraw_untrue(tick, reading.posted_days);

  std::vector<Reminder> reminders;
  if (any_reminder_on(settings)) reminders = due_reminders(settings, tick, app_.zone, memory_);
  bool rang = false;
  for (const Reminder& r : reminders) rang = rang || r.kind == ReminderKind::timer;
  if (rang) {
    try {
      // Stamps every open entry that has a countdown with the ring time, so a later pass sees
      // ring_sent_at.
      command_transaction(*db, app_, [](const OpContext& ctx) {
        ctx.db.run("UPDATE entries SET ring_sent_at = ?1 WHERE end_at IS NULL AND until IS NOT NULL", ctx.now);
      });
    } catch (...) {
    }
  }

  // Sets the next wake-up. Before the end it is the end itself. After it, with repeat_minutes 5, a
  // ring at 1000 wakes at 1300; with no ring recorded and none just rung, the minute pass alone
  // applies.
  if (settings.ring && tick.running && tick.countdown) {
    const std::int64_t until = tick.countdown->until;
    const std::int64_t repeat = settings.repeat_minutes * 60;
    if (tick.now < until) {
      deadline_ = until;
    } else if (repeat <= 0) {
      // Rung once: no repeat to wait for.
    } else if (rang) {
      deadline_ = tick.now + repeat;
    } else if (tick.countdown->ring_sent_at) {
      deadline_ = *tick.countdown->ring_sent_at + repeat;
    }
  }

  for (const Reminder& r : reminders) {
    std::string sound;
    try {
      sound = read_setting(*db, app_, "timer_sound");
    } catch (...) {
    }
    post_notification(app_.platform, app_.zone, r, sound);
    // Recorded after posting, so the next withdraw_untrue can take it back off the screen.
    remember_posted(r, tick);
  }
}

std::vector<std::string> Ticker::posted_days() const {
  std::vector<std::string> days;
  for (const PostedNotification& posted : posted_) {
    // Only close-day notifications carry a date that needs its status read.
    if (posted.kind == ReminderKind::close) days.push_back(posted.date);
  }
  return days;
}

void Ticker::finish() {
  if (posted_.empty()) return;
  try {
    DbLease lease = bridge_open_db(app_);
    // No idle reading here; the pass only decides what to withdraw, not what to post.
    const ReminderReading reading = read_reminder_data(lease, app_, std::nullopt, posted_days());
    withdraw_untrue(reading.tick, reading.posted_days);
  } catch (...) {
    // Unreadable at the end: what was posted stays as it is.
  }
}

bool Ticker::PostedNotification::holds(const TickState& tick, const std::map<std::string, DayStatus>& days) const {
  // Close notifications hold only on their own date, while the day is open or has no status read.
  if (kind == ReminderKind::close) {
    // It says "today" and its click opens today's Day tab: past midnight it would lead to another day.
    if (date != tick.today) return false;
    const auto day = days.find(date);
    return day == days.end() || day->second == DayStatus::open;
  }
  // Run notifications hold while the same run, recognised by its start, still runs.
  if (!tick.running || run_start != tick.run_start) return false;
  // A countdown extended or cleared no longer ended when its notification says.
  if (kind == ReminderKind::timer) return tick.countdown && tick.countdown->until == until;
  return true;
}

void Ticker::withdraw(const std::string& request_id) {
  try {
    app_.platform.withdraw_notification(request_id);
  } catch (...) {
  }
}

void Ticker::withdraw_untrue(const TickState& tick, const std::map<std::string, DayStatus>& days) {
  // Each notification that no longer holds is withdrawn and dropped from posted_ in the same step.
  std::erase_if(posted_, [&](const PostedNotification& posted) {
    if (posted.holds(tick, days)) return false;
    withdraw(posted.request_id);
    return true;
  });
}

void Ticker::remember_posted(const Reminder& reminder, const TickState& tick) {
  std::string id = notification_request_id(reminder);
  // A forgotten-lot reminder said again after a midnight cut tells the run's length anew: the one
  // before it, still on screen, would tell a shorter one.
  std::erase_if(posted_, [&](const PostedNotification& posted) {
    // Only a new forgotten-lot reminder withdraws other forgotten-lot notifications; one under the
    // same id is kept and replaced in place.
    if (reminder.kind != ReminderKind::forgotten || posted.kind != ReminderKind::forgotten || posted.request_id == id) {
      return false;
    }
    withdraw(posted.request_id);
    return true;
  });
  // A repeat under the same identifier replaced the one on screen.
  for (const PostedNotification& posted : posted_) {
    if (posted.request_id == id) return;
  }
  // until is 0 when no countdown ran; holds reads it only for timer notifications.
  posted_.push_back({.request_id = std::move(id),
                     .kind = reminder.kind,
                     .run_start = reminder.run_start,
                     .until = tick.countdown ? tick.countdown->until : 0,
                     .date = tick.today});
}

void Ticker::close_past_days(Db& db) {
  const std::string today = local_date_text(app_.zone, app_.clock());
  // Runs once per local date; the date is recorded only after the transaction succeeds.
  if (today == auto_close_date_) return;
  try {
    command_transaction(db, app_, [](const OpContext& ctx) {
      // Only the exact text "false" turns automatic closing off.
      if (get_setting(ctx.db, "auto_close_days") == "false") return;
      const std::int64_t day_start = local_day_bounds(ctx.zone, local_date_text(ctx.zone, ctx.now)).first;
      std::set<std::string> dates;
      // Every local date that has an entry starting before today's start is a candidate.
      Stmt starts = ctx.db.prepare("SELECT start_at FROM entries WHERE removed = 0 AND start_at < ?1");
      starts.bind_all(day_start);
      while (starts.step()) dates.insert(local_date_text(ctx.zone, starts.int64(0)));
      for (const std::string& date : dates) {
        if (day_status(ctx.db, date) != DayStatus::open) continue;
        // An open day with less than one second worked stays open.
        if (worked_seconds_of_day(ctx, date) >= 1) mark_day_closed(ctx, date);
      }
    });
    auto_close_date_ = today;  // also when the setting is off: it is read once per local date
  } catch (...) {
    // Tried again at the next pass.
  }
}

TickerThread::~TickerThread() { stop(); }

// The thread keeps a raw pointer to the handle, so the handle must outlive it; the destructor's
// stop joins it first.
std::unique_ptr<TickerThread> TickerThread::start(AppState& app, Chords& chords) {
  std::unique_ptr<TickerThread> handle(new TickerThread());
  TickerThread* self = handle.get();
  self->thread_ = std::thread([&app, &chords, self] {
    name_this_thread("pendro-watcher");
    try {
      Ticker ticker(app, chords);
      ticker.run([self](std::chrono::milliseconds length) {
        std::unique_lock lock(self->mutex_);
        // A spurious wake-up sleeps on for the time that is left.
        self->wake_.wait_until(lock, std::chrono::steady_clock::now() + length, [self] { return self->stopping_; });
        // Returns false once stopping_ is set, which ends Ticker::run after the current pass.
        return !self->stopping_;
      });
      ticker.finish();
      // The withdrawals go through the main thread, which stops turning once this thread ends.
      app.platform.run_on_main_and_wait([] {});
    } catch (...) {
      // An exception leaving the thread would end the program; the watcher stops instead.
    }
    // Set last, after finish and the main-thread round trip, so stop's loop waits for both.
    self->finished_ = true;
  });
  return handle;
}

void TickerThread::stop(const std::function<void()>& pump) {
  // A handle already joined does nothing, so a second stop and the destructor after stop are
  // harmless.
  if (!thread_.joinable()) return;
  {
    // stopping_ is set under the mutex so the waiting predicate cannot miss it between its check
    // and its wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Polls every 5 ms instead of joining at once, so pump can run main-thread work the thread waits
  // for.
  while (!finished_) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  thread_.join();
}

}  // namespace pendro
