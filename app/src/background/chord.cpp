/*
 * Turns global shortcut presses into chord actions. The platform's shortcut handler maps a press
 * to a ChordKey and queues it on the ChordChannel. ChordThread runs a ChordLoop on its own thread,
 * which waits on that channel until the pending chord's deadline. ChordMachine turns each key or
 * timeout into begin, end and run steps. ChordLoop applies these steps: it grabs or releases the
 * second keys, sets `chords.pending`, and runs the action against the database. Enable messages
 * grab or release the prefix alone, and `stop` closes the channel and pumps the main thread until
 * the loop has finished.
 */
#include "background/chord.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <variant>

#include "bridge/app_state.h"
#include "bridge/bridge_error.h"
#include "bridge/frame.h"
#include "stopwatch/lot_actions.h"
#include "platform/platform.h"
#include "stopwatch/state.h"

namespace pendro {
namespace {

// chord_key_info indexes this table by the ChordKey's numeric value, so entries must stay in enum
// order. chord_key_for_shortcut returns the first match, so shortcut IDs must differ.
constexpr std::array<ChordKeyInfo, 5> kChordKeys{{
    {ChordKey::prefix, "Prefix", "<Super>k", 0x2000001D},
    {ChordKey::stop, "Stop", "s", 37},
    {ChordKey::relaunch, "Relaunch", "Return", 57},
    {ChordKey::pause, "Pause", "p", 34},
    {ChordKey::cancel, "Cancel", "Escape", 114},
}};

// The second keys, in the order a chord grabs them.
constexpr std::array<ChordKey, 4> kSecondKeys{ChordKey::stop, ChordKey::relaunch, ChordKey::pause,
                                              ChordKey::cancel};

// The returned PlatformError tests true only on failure and then holds its text. Callers rely on
// this in `if (PlatformError e = grab(...))`.
PlatformError grab(Platform& platform, ChordKey key) {
  const ChordKeyInfo& info = chord_key_info(key);
  return platform.register_global_shortcut(info.shortcut_id, std::string(info.accelerator));
}

PlatformError release(Platform& platform, ChordKey key) {
  const ChordKeyInfo& info = chord_key_info(key);
  return platform.unregister_global_shortcut(info.shortcut_id, std::string(info.accelerator));
}

// The most recent lot named as a start names it: by its task ID (with its label) or its name.
StartRequest restart_request(const LotDetails& lot) {
  // A task ID takes precedence over the name, so a lot with a parent ID restarts without its name.
  // The subtask fields are copied in both cases.
  StartRequest request;
  if (lot.parent_monday_id) {
    request.lot.parent_monday_id = lot.parent_monday_id;
    request.lot.parent_label = lot.parent_label;
  } else {
    request.lot.name = lot.name;
  }
  request.lot.subtask = lot.subtask;
  request.lot.subtask_monday_id = lot.subtask_monday_id;
  return request;
}

// A non-idle state, or no recent lot at all, returns show_popover instead of starting anything.
// The user then sees what is running.
ChordOutcome relaunch(Db& db, AppState& app, const ActionClock& clock) {
  CurrentState state = settle_and_status(db, app);
  if (!std::holds_alternative<IdleState>(state)) return ChordOutcome::show_popover;
  std::vector<RecentLot> recent =
      command_transaction(db, app, [](const OpContext& ctx) { return recent_lots(ctx, 1); });
  if (recent.empty()) return ChordOutcome::show_popover;
  start_from_request(db, clock, restart_request(recent.front().lot));
  return ChordOutcome::done;
}

// An idle state falls through both branches and still returns done: nothing starts and no popover
// opens.
ChordOutcome pause_or_resume(Db& db, AppState& app, const ActionClock& clock) {
  CurrentState state = settle_and_status(db, app);
  if (std::holds_alternative<RunningState>(state)) {
    pause_lot(db, clock);
  } else if (std::holds_alternative<PausedState>(state)) {
    resume_lot(db, clock);
  }
  return ChordOutcome::done;
}

}  // namespace

// There is no range check, so only the declared ChordKey values are valid here.
const ChordKeyInfo& chord_key_info(ChordKey key) { return kChordKeys[static_cast<std::size_t>(key)]; }

std::string_view chord_key_name(ChordKey key) { return chord_key_info(key).name; }

std::optional<ChordKey> chord_key_for_shortcut(std::uint32_t shortcut_id) {
  for (const ChordKeyInfo& info : kChordKeys) {
    if (info.shortcut_id == shortcut_id) return info.key;
  }
  return std::nullopt;
}

// After close the message is dropped and false is returned. The notify happens outside the lock so
// the woken receiver can take the mutex at once.
bool ChordChannel::send(const ChordMessage& message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(message);
  }
  ready_.notify_one();
  return true;
}

void ChordChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

// Messages queued before close are still delivered. Closed is reported only once the queue is
// empty. Without a deadline this waits indefinitely.
ChordChannel::Received ChordChannel::receive(ChordMessage& out, std::optional<Time> deadline) {
  std::unique_lock lock(mutex_);
  auto has_news = [&] { return !queue_.empty() || closed_; };
  if (deadline) {
    if (!ready_.wait_until(lock, *deadline, has_news)) return Received::timed_out;
  } else {
    ready_.wait(lock, has_news);
  }
  if (queue_.empty()) return Received::closed;
  out = queue_.front();
  queue_.pop_front();
  return Received::message;
}

// Releases and shortcut IDs outside the table are ignored.
void on_global_shortcut(Chords& chords, std::uint32_t shortcut_id, bool pressed) {
  if (!pressed) return;
  if (auto key = chord_key_for_shortcut(shortcut_id)) chords.channel.send(ChordMessage::of_key(*key));
}

// An empty deadline means idle, and only the prefix starts a chord. Example: prefix at t gives
// begin and a deadline of t+kWindow. Stop before that gives end followed by run(stop). Stop while
// idle gives nothing.
std::vector<ChordStep> ChordMachine::key(ChordKey key, Time now) {
  if (!deadline_) {
    if (key != ChordKey::prefix) return {};
    deadline_ = now + kWindow;
    return {{ChordStepKind::begin}};
  }
  switch (key) {
    case ChordKey::prefix:
      deadline_ = now + kWindow;  // Super+K again: the window starts over
      return {};
    case ChordKey::cancel:
      deadline_.reset();
      return {{ChordStepKind::end}};
    case ChordKey::stop:
    case ChordKey::relaunch:
    case ChordKey::pause:
      deadline_.reset();
      return {{ChordStepKind::end}, {ChordStepKind::run, key}};
  }
  return {};
}

// An early wake before the deadline yields no steps and keeps the chord pending.
std::vector<ChordStep> ChordMachine::timeout(Time now) {
  if (!deadline_ || now < *deadline_) return {};
  deadline_.reset();
  return {{ChordStepKind::end}};
}

// On CoreError the guard ends and the lease is released before rethrowing as a BridgeError. Other
// exceptions propagate to run_action.
ChordOutcome run_chord_action(AppState& app, ChordKey action) {
  InFlightGuard guard = app.inflight.begin();
  std::optional<DbLease> db;
  try {
    db.emplace(bridge_open_db(app));
    const ActionClock clock{app.zone, app.clock};
    ChordOutcome outcome = ChordOutcome::done;
    if (action == ChordKey::stop) {
      stop_active_lot(*db, clock);
    } else if (action == ChordKey::pause) {
      outcome = pause_or_resume(*db, app, clock);
    } else if (action == ChordKey::relaunch) {
      outcome = relaunch(*db, app, clock);
    }
    guard.end();
    return outcome;
  } catch (const CoreError& error) {
    guard.end();
    db.reset();
    throw bridge_error_from_core(error);
  }
}

ChordLoop::ChordLoop(AppState& app, Chords& chords, std::ostream& errors, Runner runner)
    : app_(app), chords_(chords), errors_(errors), runner_(std::move(runner)) {
  // Tests may pass a runner. The default runs the real action against the database.
  if (!runner_) runner_ = [&app](ChordKey action) { return run_chord_action(app, action); };
}

// Any enable message drops a pending chord. A change of value grabs or releases the prefix. The
// same value with a pending chord only releases the second keys.
void ChordLoop::handle(const ChordMessage& message, Time now) {
  if (message.kind == ChordMessage::Kind::enable) {
    const bool was_pending = machine_.deadline().has_value();
    machine_.clear();
    if (message.enable != enabled_) {
      switch_enabled(message.enable);
    } else if (was_pending) {
      end();  // a chord cut short keeps no key grabbed and no "Super+K…" in the title
    }
    return;
  }
  apply(machine_.key(message.key, now));
}

void ChordLoop::handle_timeout(Time now) { apply(machine_.timeout(now)); }

// The receive times out only while a chord is pending, because the deadline is empty otherwise. A
// closed channel ends the loop.
void ChordLoop::run() {
  for (;;) {
    ChordMessage message;
    auto received = chords_.channel.receive(message, machine_.deadline());
    if (received == ChordChannel::Received::closed) return;
    const Time now = std::chrono::steady_clock::now();
    try {
      if (received == ChordChannel::Received::timed_out) {
        handle_timeout(now);
      } else {
        handle(message, now);
      }
    } catch (...) {
      // One key that fails does not end the chords.
    }
  }
}

void ChordLoop::apply(const std::vector<ChordStep>& steps) {
  for (const ChordStep& step : steps) {
    switch (step.kind) {
      case ChordStepKind::begin: begin(); break;
      case ChordStepKind::end: end(); break;
      case ChordStepKind::run: run_action(step.action); break;
    }
  }
}

// On a platform failure enabled_ keeps its old value, so a later enable message with the same
// value tries again. Disabling first releases any second keys.
void ChordLoop::switch_enabled(bool on) {
  if (on) {
    if (PlatformError error = grab(app_.platform, ChordKey::prefix)) {
      error_line("pendro : raccourci " + std::string(kChordPrefixKeys) + " indisponible", *error);
      return;
    }
    enabled_ = true;
    return;
  }
  end();
  if (PlatformError error = release(app_.platform, ChordKey::prefix)) {
    error_line("pendro : raccourci " + std::string(kChordPrefixKeys) + " indisponible", *error);
    return;
  }
  enabled_ = false;
}

// Keys still held from an earlier failed release are skipped. On a failure only this call's grabs
// are undone. An undone key stays in registered_ if its release fails too.
void ChordLoop::begin() {
  std::vector<ChordKey> grabbed_now;
  for (ChordKey key : kSecondKeys) {
    if (std::find(registered_.begin(), registered_.end(), key) != registered_.end()) continue;
    if (PlatformError error = grab(app_.platform, key)) {
      const std::string detail = std::string(chord_key_name(key)) + " : " + *error;
      for (ChordKey undo : grabbed_now) {
        if (!release(app_.platform, undo)) std::erase(registered_, undo);
      }
      error_line("pendro : accord " + std::string(kChordPrefixKeys) + " impossible", detail);
      machine_.clear();
      return;  // the flag stays down: no chord is pending
    }
    registered_.push_back(key);
    grabbed_now.push_back(key);
  }
  chords_.pending = true;
}

// Keys whose release fails stay in registered_, so the next end or begin deals with them.
void ChordLoop::end() {
  std::vector<ChordKey> kept;
  for (ChordKey key : registered_) {
    if (release(app_.platform, key)) kept.push_back(key);  // still grabbed: tried again next time
  }
  registered_ = std::move(kept);
  chords_.pending = false;
}

// A failing action is reported as one line on errors_ and the loop goes on.
void ChordLoop::run_action(ChordKey action) {
  try {
    if (runner_(action) == ChordOutcome::show_popover) app_.platform.show_popover();
  } catch (const BridgeError& error) {
    error_line("pendro : raccourci sans effet", bridge_error_debug(error));
  } catch (const CoreError& error) {
    error_line("pendro : raccourci sans effet", bridge_error_debug(bridge_error_from_core(error)));
  } catch (const std::exception& error) {
    error_line("pendro : raccourci sans effet",
               bridge_error_debug(bridge_error_from_core(internal_error(error.what()))));
  }
}

void ChordLoop::error_line(std::string_view prefix, const std::string& detail) {
  errors_ << prefix << " (" << detail << ")\n";
  errors_.flush();
}

void name_this_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

// The thread and shortcut handler hold references to app and chords, so both must outlive the
// thread, which stop joins.
std::unique_ptr<ChordThread> ChordThread::start(AppState& app, Chords& chords) {
  std::unique_ptr<ChordThread> handle(new ChordThread(chords));
  app.platform.set_shortcut_handler(
      [&chords](std::uint32_t shortcut_id, bool pressed) { on_global_shortcut(chords, shortcut_id, pressed); });
  ChordThread* self = handle.get();
  self->thread_ = std::thread([&app, &chords, self] {
    name_this_thread("pendro-chords");
    try {
      ChordLoop loop(app, chords, std::cerr);
      loop.run();
    } catch (...) {
      // An exception leaving the thread would end the program; the chords stop instead.
    }
    // This is set even after an exception, so stop's wait always ends once the loop returns.
    self->finished_ = true;
  });
  return handle;
}

// The loop may wait on main-thread work, so pump runs every 5 ms until finished_. A thread that is
// not joinable returns at once, so the destructor's second call does nothing.
void ChordThread::stop(const std::function<void()>& pump) {
  if (!thread_.joinable()) return;
  chords_.channel.close();
  while (!finished_) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  thread_.join();
}

// Without a pump, a loop waiting on the main thread here would not finish.
ChordThread::~ChordThread() { stop(); }

}  // namespace pendro
