// The settings window's arithmetic: the frame the popover grows into, the frame it shrinks back to,
// the size remembered in `expanded_window_size`, and the easing of the animation between them.
// Lengths are logical points in desktop coordinates (origin top left, y downward).
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"  // Frame

namespace pendro {

// 0 and 1: a settings frame is prepared, the window grows right (left edge stays) or left (right
// edge stays); 2: none prepared.
enum class FrameMode : std::uint8_t { grow_right = 0, grow_left = 1, none = 2 };

struct Size {
  double width = 0, height = 0;
};

struct SettingsFrameState {
  Frame compact;
  Frame settings;
  FrameMode mode = FrameMode::none;
  // The page size the opening asked for (the stored one or the default), before the screen cut it.
  Size wanted;
};

inline constexpr Size kDefaultSettingsSize = {760, 640};
inline constexpr Size kSettingsMinSize = {640, 560};
inline constexpr double kFrameMargin = 8;
inline constexpr double kFrameAnimationSeconds = 0.24;
inline constexpr int kFrameStepMillis = 16;

// The stored "WxH" text read back; anything malformed or under 640 x 560 gives 760 x 640.
Size wanted_settings_size(const std::optional<std::string>& stored);

// The sizes the user chooses and the program stores are the page's, whatever the window manager
// draws around it and however the web engine zooms the page (`zoom` window pixels to a page
// pixel, from the desktop's text scale); the frames placed on the screen include that frame.
// `page_of` keeps the frame's position and takes the decorations off its size; without a zoom both
// speak of the web view's own size in window pixels.
Size frame_size_for(Size page, const FrameInsets& decorations, double zoom = 1);
Frame page_of(const Frame& frame, const FrameInsets& decorations, double zoom = 1);

// The popover's web view size in window pixels: its page size zoomed, cut where its whole frame
// would leave the work area with the 8-point margins (never under 120 high); none: not cut.
Size compact_view_size(Size page, double zoom, const FrameInsets& decorations, const std::optional<Frame>& work_area);

// A frame's size fitted into the work area less the 8-point margins: never wider than that room,
// never lower than it unless `least_height` asks for more.
Size fitted_size(Size frame, const Frame& work_area, double least_height);

// The smallest page while the settings window shows: 640 x 560, or less when the settings frame
// had to be made smaller to fit the screen (the window manager would grow it past the screen).
Size settings_min_size(const Frame& settings_page);

// The settings frame and the side it grows on, from the compact frame, the wanted size and the
// monitor's work area (absent: no fitting, grow right).
SettingsFrameState settings_frame_for(const Frame& compact, Size wanted,
                                      const std::optional<Frame>& work_area);

// The text to store in `expanded_window_size` when closing, from the page's size now and the one
// the settings window took when it opened. Each side is the user's when they changed it by a point
// and left it at least at the smallest stored size; a side they did not change (or the screen kept
// under that size) keeps the size the opening asked for, not the one a small screen cut it to.
// None when no side is the user's.
std::optional<std::string> size_to_remember(const Frame& current, const Frame& taken, Size wanted);

// Where the compact window returns: its saved frame when the settings window was not moved,
// else its saved size at the edge the user left, kept inside the work area.
Frame compact_frame_on_close(const Frame& current, const SettingsFrameState& state,
                             const std::optional<Frame>& work_area);

// Cubic ease in and out over t in [0, 1].
double ease_in_out(double t);

// The animation's frame at t (0: from, 1: to exactly).
Frame frame_at(const Frame& from, const Frame& to, double t);

std::string_view side_text(FrameMode mode);


// --- Definitions (header-only: the command bridge uses them too) ---

namespace frame_detail {

inline std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

inline std::string_view trim(std::string_view s) {
  const char* blanks = " \t\n\r\f\v";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

}  // namespace frame_detail

inline Size wanted_settings_size(const std::optional<std::string>& stored) {
  if (!stored) return kDefaultSettingsSize;
  std::string_view text = frame_detail::trim(*stored);
  auto x = text.find('x');
  if (x == std::string_view::npos) return kDefaultSettingsSize;
  auto w = frame_detail::parse_u32(text.substr(0, x));
  auto h = frame_detail::parse_u32(text.substr(x + 1));
  if (!w || !h || *w < kSettingsMinSize.width || *h < kSettingsMinSize.height) {
    return kDefaultSettingsSize;
  }
  return {static_cast<double>(*w), static_cast<double>(*h)};
}

inline Size frame_size_for(Size page, const FrameInsets& d, double zoom) {
  return {page.width * zoom + d.left + d.right, page.height * zoom + d.top + d.bottom};
}

inline Frame page_of(const Frame& f, const FrameInsets& d, double zoom) {
  return {f.x, f.y, std::max(f.width - d.left - d.right, 0.0) / zoom,
          std::max(f.height - d.top - d.bottom, 0.0) / zoom};
}

inline Size fitted_size(Size frame, const Frame& a, double least_height) {
  const double m = kFrameMargin;
  return {std::max(std::min(frame.width, a.width - 2 * m), 0.0), std::max(std::min(frame.height, a.height - 2 * m), least_height)};
}

inline Size compact_view_size(Size page, double zoom, const FrameInsets& d, const std::optional<Frame>& area) {
  if (!area) return {page.width * zoom, page.height * zoom};
  // The page never under 120 high, as the settings frame is never under 120.
  const Size fitted = fitted_size(frame_size_for(page, d, zoom), *area, 120 + d.top + d.bottom);
  return {std::max(fitted.width - d.left - d.right, 0.0), fitted.height - d.top - d.bottom};
}

inline Size settings_min_size(const Frame& page) {
  return {std::min(kSettingsMinSize.width, page.width), std::min(kSettingsMinSize.height, page.height)};
}

inline SettingsFrameState settings_frame_for(const Frame& c, Size wanted, const std::optional<Frame>& area) {
  SettingsFrameState out;
  out.compact = c;
  if (!area) {
    out.settings = {c.x, c.y, wanted.width, wanted.height};
    out.mode = FrameMode::grow_right;
    return out;
  }
  const Frame& a = *area;
  const double m = kFrameMargin;
  const auto [w, h] = fitted_size(wanted, a, 120);
  const double x_lo = a.x + m;
  const double x_hi = std::max(a.x + a.width - m - w, a.x + m);
  const double y_lo = a.y + m;
  const double y_hi = std::max(a.y + a.height - m - h, a.y + m);

  const double room_right = (a.x + a.width - m) - c.x;
  const double room_left = (c.x + c.width) - (a.x + m);
  const bool left = std::min(w, room_left) > room_right;
  const double wanted_x = left ? c.x + c.width - w : c.x;
  out.settings = {std::clamp(wanted_x, x_lo, x_hi), std::clamp(c.y, y_lo, y_hi), w, h};
  out.mode = left ? FrameMode::grow_left : FrameMode::grow_right;
  return out;
}

inline std::optional<std::string> size_to_remember(const Frame& current, const Frame& taken, Size wanted) {
  auto users = [](double now, double then, double least) -> std::optional<double> {
    const double side = std::round(now);
    if (std::abs(now - then) < 1 || side < least) return std::nullopt;
    return side;
  };
  const std::optional<double> w = users(current.width, taken.width, kSettingsMinSize.width);
  const std::optional<double> h = users(current.height, taken.height, kSettingsMinSize.height);
  if (!w && !h) return std::nullopt;
  return std::to_string(static_cast<std::int64_t>(w.value_or(std::round(wanted.width)))) + "x" +
         std::to_string(static_cast<std::int64_t>(h.value_or(std::round(wanted.height))));
}

inline Frame compact_frame_on_close(const Frame& c, const SettingsFrameState& state,
                             const std::optional<Frame>& area) {
  const Frame& k = state.compact;
  const Frame& e = state.settings;
  if (!area) return k;
  bool unmoved;
  double x;
  if (state.mode == FrameMode::grow_left) {
    unmoved = std::abs((c.x + c.width) - (e.x + e.width)) < 1 && std::abs(c.y - e.y) < 1;
    x = c.x + c.width - k.width;
  } else {
    unmoved = std::abs(c.x - e.x) < 1 && std::abs(c.y - e.y) < 1;
    x = c.x;
  }
  if (unmoved) return k;
  const Frame& a = *area;
  const double m = kFrameMargin;
  x = std::clamp(x, a.x + m, std::max(a.x + a.width - m - k.width, a.x + m));
  const double y = std::clamp(c.y, a.y + m, std::max(a.y + a.height - m - k.height, a.y + m));
  return {x, y, k.width, k.height};
}

inline double ease_in_out(double t) {
  if (t < 0.5) return 4 * t * t * t;
  const double u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

inline Frame frame_at(const Frame& from, const Frame& to, double t) {
  if (t <= 0) return from;
  if (t >= 1) return to;
  const double e = ease_in_out(t);
  return {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e,
          from.width + (to.width - from.width) * e, from.height + (to.height - from.height) * e};
}

inline std::string_view side_text(FrameMode mode) { return mode == FrameMode::grow_left ? "left" : "right"; }

}  // namespace pendro
