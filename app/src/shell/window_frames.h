// The settings window's arithmetic: the frame the popover grows into, the frame it shrinks back to,
// the size remembered in `expanded_window_size`, and the easing of the animation between them.
// Lengths are logical points in desktop coordinates (origin top left, y downward).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"  // Frame

namespace pendro {

// 0 and 1: a settings frame is prepared, the window grows right (left edge stays) or left (right
// edge stays); 2: none prepared.
enum class FrameMode : std::uint8_t { grow_right = 0, grow_left = 1, none = 2 };

struct SettingsFrameState {
  Frame compact;
  Frame settings;
  FrameMode mode = FrameMode::none;
};

struct Size {
  double width = 0, height = 0;
};

inline constexpr Size kDefaultSettingsSize = {760, 640};
inline constexpr Size kSettingsMinSize = {640, 560};
inline constexpr double kFrameMargin = 8;
inline constexpr double kFrameAnimationSeconds = 0.24;
inline constexpr int kFrameStepMillis = 16;

// The stored "WxH" text read back; anything malformed or under 640 x 560 gives 760 x 640.
Size wanted_settings_size(const std::optional<std::string>& stored);

// The settings frame and the side it grows on, from the compact frame, the wanted size and the
// monitor's work area (absent: no fitting, grow right).
SettingsFrameState settings_frame_for(const Frame& compact, Size wanted,
                                      const std::optional<Frame>& work_area);

// The text to store in `expanded_window_size` when closing, or none when the user did not resize
// the settings window by a point or left it under the smallest stored size.
std::optional<std::string> size_to_remember(const Frame& current, const Frame& settings);

// Where the compact window returns: its saved frame when the settings window was not moved,
// else its saved size at the edge the user left, kept inside the work area.
Frame compact_frame_on_close(const Frame& current, const SettingsFrameState& state,
                             const std::optional<Frame>& work_area);

// Cubic ease in and out over t in [0, 1].
double ease_in_out(double t);

// The animation's frame at t (0: from, 1: to exactly).
Frame frame_at(const Frame& from, const Frame& to, double t);

std::string_view side_text(FrameMode mode);

}  // namespace pendro
