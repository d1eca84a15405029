#include "commands/window_frame.h"

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

#include "bridge/command.h"
#include "platform/platform.h"
#include "commands/settings_store.h"
#include "shell/settings_frame.h"

namespace pendro {
namespace {

constexpr const char* kUnreadableFrame = "cadre de la fenêtre illisible";
constexpr auto kStepAnswerLimit = std::chrono::milliseconds(500);
// How long the window manager may take to answer the last step, and how long a frame it imposed
// must hold before it counts as the one the window took.
constexpr auto kSettleLimit = std::chrono::milliseconds(1000);
constexpr auto kSettleHold = std::chrono::milliseconds(250);

Size stored_settings_size(AppState& app) {
  try {
    DbLease lease = bridge_open_db(app);
    Db& db = lease;
    return wanted_settings_size(read_setting(db, app, "expanded_window_size"));
  } catch (...) {
    return kDefaultSettingsSize;
  }
}

// The frame the window grows into: computed once per opening, kept until close_settings. Two
// preparations racing keep the first stored result.
SettingsFrameState expanded_frame(AppState& app) {
  SettingsFrameSlot& slot = app.settings_frame;
  SettingsFrameState current = slot.copy();
  if (current.mode != FrameMode::none) return current;
  std::optional<Frame> window = app.platform.window_frame();
  if (!window) throw ArgumentError(kUnreadableFrame);  // a plain-text rejection
  // The stored size is the page's: zoomed by the desktop's text scale, with the title bar and
  // borders on top of it, and the whole frame is what must fit the screen.
  const Size page = stored_settings_size(app);
  const double zoom = app.platform.page_zoom();
  const Size wanted = frame_size_for(page, app.platform.window_decorations(), zoom);
  SettingsFrameState computed = settings_frame_for(*window, wanted, app.platform.screen_visible_frame());
  computed.wanted = {page};
  computed.zoom = zoom;
  std::lock_guard lock(slot.mutex);
  if (slot.state.mode == FrameMode::none) slot.state = computed;
  return slot.state;
}

// One step on the main thread, waited for at most half a second; false when it did not answer.
bool frame_step(Platform& platform, const Frame& frame) {
  auto done = std::make_shared<std::promise<void>>();
  auto answered = done->get_future();
  platform.post_to_main([&platform, frame, done] {
    platform.set_window_frame(frame);
    done->set_value();
  });
  return answered.wait_for(kStepAnswerLimit) == std::future_status::ready;
}

// Eased over 0.24 s in steps 16 ms apart; stops at once when a newer animation started.
void animate_window_frame(AppState& app, const Frame& from, const Frame& to) {
  std::atomic<std::uint64_t>& counter = app.settings_frame.animation;
  const std::uint64_t generation = counter.fetch_add(1, std::memory_order_acq_rel) + 1;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (counter.load(std::memory_order_acquire) != generation) return;
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kFrameAnimationSeconds;
    t = std::clamp(t, 0.0, 1.0);
    if (!frame_step(app.platform, frame_at(from, to, t))) {
      app.platform.set_window_frame(to);
      return;
    }
    if (t >= 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kFrameStepMillis));
  }
}

bool same_frame(const Frame& a, const Frame& b) {
  return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.width - b.width) < 1 &&
         std::abs(a.height - b.height) < 1;
}

// The frame the window took once the window manager answered: the one asked for, or the one the
// manager imposed (smaller, or elsewhere, by its own rules), once it held for a moment. The frame
// asked for must hold too: the answer to an earlier step of the animation may still come after it.
Frame settled_frame(Platform& platform, const Frame& asked) {
  const auto start = std::chrono::steady_clock::now();
  Frame last = asked;
  auto last_change = start;
  for (;;) {
    std::optional<Frame> now = platform.window_frame();
    if (!now) return asked;
    const auto time = std::chrono::steady_clock::now();
    if (!same_frame(*now, last)) {
      last = *now;
      last_change = time;
    } else if (time - last_change >= kSettleHold) {
      return last;
    }
    if (time - start >= kSettleLimit) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(kFrameStepMillis));
  }
}

}  // namespace

nlohmann::ordered_json cmd_prepare_settings(CommandContext& ctx) {
  SettingsFrameState state = expanded_frame(ctx.app);
  // The page lays itself out in this size while the window grows: the frame less its decorations.
  const Frame page = page_of(state.settings, ctx.app.platform.window_decorations(), ctx.app.platform.page_zoom());
  nlohmann::ordered_json out;
  out["side"] = std::string(side_text(state.mode));
  out["width"] = page.width;
  out["height"] = page.height;
  return out;
}

nlohmann::ordered_json cmd_open_settings(CommandContext& ctx) {
  SettingsFrameState state = expanded_frame(ctx.app);
  SettingsFrameSlot& slot = ctx.app.settings_frame;
  Platform& platform = ctx.app.platform;
  if (std::optional<Frame> now = platform.window_frame()) {
    animate_window_frame(ctx.app, *now, state.settings);
  } else {
    platform.set_window_frame(state.settings);
  }
  // A text scale that moved meanwhile gave the settings frame a new size (and stopped the
  // animation): the window takes that one, however often it moves before the window settles.
  for (int round = 0; round < 3; ++round) {
    if (SettingsFrameState latest = slot.copy(); latest.mode == state.mode) state = latest;
    const double zoom = platform.page_zoom();
    const Size least = least_view_size(page_of(state.settings, platform.window_decorations(), zoom), zoom);
    platform.set_window_min_size(least.width, least.height);
    platform.set_window_resizable(true);
    // What the window manager imposed is no choice of the user's: the size closing compares with,
    // to know whether the user resized the window, is the one the window took. A step of the
    // animation that the manager answered late may have the last word: the frame is asked once more.
    Frame taken = settled_frame(platform, state.settings);
    if (!same_frame(taken, state.settings)) {
      platform.set_window_frame(state.settings);
      taken = settled_frame(platform, state.settings);
    }
    std::lock_guard lock(slot.mutex);
    SettingsFrameState& now = slot.state;
    if (now.mode != state.mode) break;  // closed meanwhile
    if (now.settings == state.settings) {
      if (!same_frame(taken, state.settings)) now.settings = taken;
      now.shown = true;
      break;
    }
  }
  return nullptr;
}

nlohmann::ordered_json cmd_close_settings(CommandContext& ctx) {
  AppState& app = ctx.app;
  SettingsFrameSlot& slot = app.settings_frame;
  SettingsFrameState state;
  {
    std::lock_guard lock(slot.mutex);
    state = slot.state;
    slot.state.mode = FrameMode::none;
    if (state.mode != FrameMode::none) ++slot.closing;
  }
  if (state.mode == FrameMode::none) return nullptr;
  Platform& platform = app.platform;
  // Once the window is back, the popover takes the text scale of the moment: one that changed
  // while the window shrank was left to this closing.
  struct ClosingEnd {
    SettingsFrameSlot& slot;
    Platform& platform;
    ~ClosingEnd() {
      {
        std::lock_guard lock(slot.mutex);
        --slot.closing;
      }
      platform.fit_popover();
    }
  } closing_end{slot, platform};
  platform.set_window_resizable(false);
  platform.set_window_min_size(0, 0);

  std::optional<Frame> current = platform.window_frame();
  if (!current) {
    Frame size_only = state.compact;
    platform.set_window_frame(size_only);
    return nullptr;
  }
  // Both sizes measured alike, on the page: a side the screen cut and the user left alone keeps
  // the size asked for, so a width the user changed on a low screen is kept with it. The scale is
  // the frames' own: the desktop's may have moved since, and the window not followed yet.
  const FrameInsets decorations = platform.window_decorations();
  const double zoom = state.zoom;
  const Frame left = frame_left_by_user(*current, state);
  if (std::optional<std::string> size = size_to_remember(page_of(left, decorations, zoom),
                                                         page_of(state.settings, decorations, zoom), state.wanted,
                                                         zoom)) {
    try {
      DbLease lease = bridge_open_db(app);
      Db& db = lease;
      set_setting(db, app, "expanded_window_size", *size);
    } catch (...) {
      // The size is a preference: the window still returns to its compact frame.
    }
  }
  Frame target = compact_frame_on_close(*current, state, platform.screen_visible_frame());
  animate_window_frame(app, *current, target);
  return nullptr;
}

}  // namespace pendro
