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

  SettingsFrameState copy() {
    std::lock_guard lock(mutex);
    return state;
  }
  bool prepared() { return copy().mode != FrameMode::none; }
};

}  // namespace pendro
