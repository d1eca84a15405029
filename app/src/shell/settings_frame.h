// The two managed states of the settings window: the frames saved when the popover grows into the
// settings window (and on which side it grows), and the generation of the running animation, so
// that the latest animation owns the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "shell/window_frames.h"

namespace pendro {

struct SettingsFrameSlot {
  // Held only to copy or store the state, never during window or database work.
  std::mutex mutex;
  SettingsFrameState state;  // mode none until a settings frame is prepared
  std::atomic<std::uint64_t> animation{0};
  // Closings still shrinking the window back (under the mutex).
  int closing = 0;

  SettingsFrameState copy() {
    std::lock_guard lock(mutex);
    return state;
  }
  bool prepared() { return copy().mode != FrameMode::none; }
  // The window's size is the settings window's to set, prepared or on its way back: fitted to the
  // popover now, it would be set back by the next step of an animation.
  bool holds_window() {
    std::lock_guard lock(mutex);
    return state.mode != FrameMode::none || closing > 0;
  }
};

}  // namespace pendro
