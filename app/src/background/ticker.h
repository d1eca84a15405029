// The ticker, body of the thread "pendro-watcher": once a second it notices writes made by any
// other connection ("PRAGMA data_version") and tells the page with "pendro://changed", keeps a
// cached view of the status, the title settings and the projects, switches the Super+K chord on or
// off, rebuilds the tray menu and the menu-bar title when they would differ, closes the past days
// left open, and posts the due reminders. Every failure here is dropped; the next pass tries again.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/db.h"
#include "background/menu_title.h"
#include "stopwatch/projects.h"
#include "background/reminders.h"
#include "stopwatch/state.h"

namespace pendro {

struct AppState;
struct Chords;

// What the ticker last read of the database, re-read only after a change, at its first pass and
// when the minute changes.
struct TickerCache {
  CurrentState state;
  TitleFlags title;
  bool global_shortcuts = true;
  std::vector<ProjectInfo> projects;
};

class Ticker {
 public:
  // Time comes from app.clock, the desktop from app.platform.
  Ticker(AppState& app, Chords& chords);

  // One pass: change check, refresh, chord switch and tray menu, title, reminders.
  void tick();
  // Passes until `sleep` (asked for one second each time) answers false.
  void run(const std::function<bool(std::chrono::milliseconds)>& sleep);

  // At the program's end, however it quits: takes off the screen what the quit left untrue (the
  // notifications of a lot it stopped), as the next pass would have. Whatever stays true stays.
  void finish();

  // Forgets the change connection, as a failed "PRAGMA data_version" read does.
  void drop_change_connection() { change_db_.reset(); }

  // What a pass left behind, for tests.
  const std::optional<TickerCache>& cache() const { return cache_; }
  std::optional<std::int64_t> deadline() const { return deadline_; }
  const ReminderMemory& memory() const { return memory_; }

 private:
  bool check_changes();
  void refresh(bool changed, std::int64_t now);
  void switch_chords_and_menu();
  void post_title(std::int64_t now);
  void reminder_pass(bool changed);
  void close_past_days(Db& db);
  std::vector<std::string> posted_days() const;
  // Takes off the screen each notification this process posted whose words no longer hold: those
  // about a run that has ended (stopped, paused or switched, from anywhere), a countdown that has
  // moved, a day that is no longer open or no longer today.
  void withdraw_untrue(const TickState& tick, const std::map<std::string, DayStatus>& days);
  void withdraw(const std::string& request_id);
  void remember_posted(const Reminder& reminder, const TickState& tick);

  AppState& app_;
  Chords& chords_;
  std::optional<Db> change_db_;
  std::optional<std::int64_t> last_version_;
  bool refreshed_once_ = false;
  std::optional<std::int64_t> refresh_minute_;
  std::optional<TickerCache> cache_;
  std::optional<bool> shortcuts_sent_;
  std::optional<std::string> menu_signature_;
  PostedTitle title_;
  std::optional<std::int64_t> pass_minute_;
  std::optional<std::int64_t> deadline_;
  std::optional<std::string> auto_close_date_;
  ReminderMemory memory_;
  // The notifications posted, with what each said: the run (and the countdown's end) it was
  // posted for, or the day it asked to close.
  struct PostedNotification {
    std::string request_id;
    ReminderKind kind = ReminderKind::close;
    std::int64_t run_start = 0;
    std::int64_t until = 0;
    std::string date;
    // `days`: the status of each day a closing notification was posted for.
    bool holds(const TickState& tick, const std::map<std::string, DayStatus>& days) const;
  };
  std::vector<PostedNotification> posted_;
};

// The tray menu's signature as the ticker compares it: "{fr|en}|{idle|running|paused}|{projects}",
// the projects part empty below two projects (the menu then shows none).
std::string ticker_menu_signature(bool english, const CurrentState& state, const std::vector<ProjectInfo>& projects);

// The running ticker thread. The handle stops it: the sleep is cut short and the thread joined.
class TickerThread {
 public:
  TickerThread(const TickerThread&) = delete;
  TickerThread& operator=(const TickerThread&) = delete;
  ~TickerThread();

  static std::unique_ptr<TickerThread> start(AppState& app, Chords& chords);
  // Ends the loop after the current pass and the last one (Ticker::finish); `pump` runs while
  // waiting, so that a main-thread step the passes wait for can still run after the event loop has
  // ended.
  void stop(const std::function<void()>& pump = {});

 private:
  TickerThread() = default;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace pendro
