// The Super+K chords: Super+K, then within 2 seconds S (stop the lot), P (pause or resume it),
// Enter (start the most recent lot again) or Escape (cancel); Super+K again restarts the 2 seconds.
// Only Super+K stays grabbed system-wide; the second keys are grabbed while a chord is pending.
// The chord thread "pendro-chords" reads key presses and on/off switches from a channel; it
// reports its failures as lines on standard error and nowhere else.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pendro {

struct AppState;

// The chord's first key as the user presses it, in titles and messages.
inline constexpr std::string_view kChordPrefixKeys = "Super+K";

enum class ChordKey : std::uint8_t { prefix = 0, stop = 1, relaunch = 2, pause = 3, cancel = 4 };

struct ChordKeyInfo {
  ChordKey key;
  std::string_view name;         // in error lines
  std::string_view accelerator;  // GTK's notation, as the desktop grabs it
  std::uint32_t shortcut_id;     // modifier bits << 16 | key code, as the shortcut handler reports it
};

const ChordKeyInfo& chord_key_info(ChordKey key);
std::string_view chord_key_name(ChordKey key);
std::optional<ChordKey> chord_key_for_shortcut(std::uint32_t shortcut_id);

struct ChordMessage {
  enum class Kind { key, enable };
  Kind kind = Kind::key;
  ChordKey key = ChordKey::prefix;  // Kind::key
  bool enable = false;              // Kind::enable: the new global_shortcuts value
  static ChordMessage of_key(ChordKey k) { return {Kind::key, k, false}; }
  static ChordMessage enabling(bool on) { return {Kind::enable, ChordKey::prefix, on}; }
};

// Many senders, one receiver. Closing it ends the chord thread once the queue is read.
class ChordChannel {
 public:
  using Time = std::chrono::steady_clock::time_point;
  enum class Received { message, timed_out, closed };

  // False when the channel is closed.
  bool send(const ChordMessage& message);
  void close();
  // The next message; waits until `deadline` at most when one is given (not at all once passed).
  Received receive(ChordMessage& out, std::optional<Time> deadline);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<ChordMessage> queue_;
  bool closed_ = false;
};

// Shared by the shortcut handler, the ticker (Enable, and the flag for the menu-bar title) and the
// chord thread (which alone writes the flag).
struct Chords {
  ChordChannel channel;
  std::atomic<bool> pending{false};
};

// The shortcut handler: presses of the five chord shortcuts go to the chord thread.
void on_global_shortcut(Chords& chords, std::uint32_t shortcut_id, bool pressed);

enum class ChordStepKind { begin, end, run };
struct ChordStep {
  ChordStepKind kind = ChordStepKind::begin;
  ChordKey action = ChordKey::prefix;  // run: stop, relaunch or pause
  bool operator==(const ChordStep&) const = default;
};

// The chord's timing: which steps a key or an expired wait produces.
class ChordMachine {
 public:
  using Time = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::seconds kWindow{2};

  std::vector<ChordStep> key(ChordKey key, Time now);
  // The wait for a message ended without one.
  std::vector<ChordStep> timeout(Time now);
  void clear() { deadline_.reset(); }
  std::optional<Time> deadline() const { return deadline_; }

 private:
  std::optional<Time> deadline_;
};

enum class ChordOutcome { done, show_popover };

// Stop, pause-or-resume or relaunch, on a connection of its own under the in-flight count.
// Throws BridgeError.
ChordOutcome run_chord_action(AppState& app, ChordKey action);

// The chord thread's state and its reactions; `run` is the thread body.
class ChordLoop {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Runner = std::function<ChordOutcome(ChordKey)>;

  // `runner` defaults to run_chord_action on `app`.
  ChordLoop(AppState& app, Chords& chords, std::ostream& errors, Runner runner = {});

  void handle(const ChordMessage& message, Time now);
  void handle_timeout(Time now);
  // Until the channel is closed; releases nothing on the way out.
  void run();

  bool enabled() const { return enabled_; }
  std::optional<Time> deadline() const { return machine_.deadline(); }

 private:
  void apply(const std::vector<ChordStep>& steps);
  void switch_enabled(bool on);
  void begin();
  void end();
  void run_action(ChordKey action);
  void error_line(std::string_view prefix, const std::string& detail);

  AppState& app_;
  Chords& chords_;
  std::ostream& errors_;
  Runner runner_;
  ChordMachine machine_;
  bool enabled_ = false;
  std::vector<ChordKey> registered_;  // second keys grabbed now
};

// The running chord thread. The handle stops it: the channel is closed and the thread joined.
class ChordThread {
 public:
  ChordThread(const ChordThread&) = delete;
  ChordThread& operator=(const ChordThread&) = delete;
  ~ChordThread();

  // Installs the shortcut handler on the platform and starts "pendro-chords".
  static std::unique_ptr<ChordThread> start(AppState& app, Chords& chords);
  // Closes the channel and waits for the thread; `pump` runs while waiting, so that a main-thread
  // step the thread waits for can still run after the event loop has ended.
  void stop(const std::function<void()>& pump = {});

 private:
  ChordThread(Chords& chords) : chords_(chords) {}
  Chords& chords_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

// Names the calling thread (at most 15 bytes); failures are ignored.
void name_this_thread(const char* name);

}  // namespace pendro
