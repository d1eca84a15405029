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

// The page size the settings window is meant to have: the one the opening asked for (the stored
// one or the default), before the screen cut it, with the sides the user gave since it showed.
// A side given is stored on closing even when it was not changed again.
struct MeantSize {
  Size size;
  bool width_given = false, height_given = false;
};

struct SettingsFrameState {
  Frame compact;
  Frame settings;
  FrameMode mode = FrameMode::none;
  MeantSize wanted;
  // The window took the settings frame and the user may resize it.
  bool shown = false;
  // The text scale the frames were computed at (window pixels per page pixel).
  double zoom = 1;
  // The window's frame when a text scale last resized it: a window still that size has not taken
  // the new frame yet, and what the user had given it then is in `wanted` already.
  std::optional<Frame> rescaled_from;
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

// A page length in whole window pixels, rounded up: the engine gives the page the whole pixels of
// its own that fit in the view, so a length rounded down would leave the page a pixel short (a
// minimum under itself).
double view_length(double page, double zoom);

// A page length read back from the view, as a whole number: the length whose `view_length` the view
// has, where there is one, so that any whole length given (the minimum included) reads back as
// itself at any zoom; else the nearest (halves away from zero).
double whole_page_length(double page, double zoom);

// The popover's web view size in window pixels: its page size zoomed, cut where its whole frame
// would leave the work area with the 8-point margins (never under 120 high); none: not cut.
Size compact_view_size(Size page, double zoom, const FrameInsets& decorations, const std::optional<Frame>& work_area);

// A frame's size fitted into the work area less the 8-point margins: never wider than that room,
// never lower than it unless `least_height` asks for more.
Size fitted_size(Size frame, const Frame& work_area, double least_height);

// The smallest page while the settings window shows: 640 x 560, or less when the settings frame
// had to be made smaller to fit the screen (the window manager would grow it past the screen).
Size settings_min_size(const Frame& settings_page);

// The same in whole window pixels at the zoom, rounded up: a window the window manager holds at its
// minimum never gives the page less, nor reads back under it.
Size least_view_size(const Frame& settings_page, double zoom);

// The settings frame and the side it grows on, from the compact frame, the wanted size and the
// monitor's work area (absent: no fitting, grow right).
SettingsFrameState settings_frame_for(const Frame& compact, Size wanted,
                                      const std::optional<Frame>& work_area);

// The page size meant, from the page's size now and the one the settings window took (both read at
// `zoom`). Each side is the user's when they changed it by a point and left it at least at the
// smallest stored size; a side they did not change (or the screen kept under that size) keeps the
// size meant before, not the one a small screen cut it to.
MeantSize meant_size(const Frame& current, const Frame& taken, const MeantSize& before, double zoom = 1);

// The frame the user left the settings window in, from the one read when closing: the settings
// frame itself while the window still has the size a text scale moved it from.
Frame frame_left_by_user(const Frame& current, const SettingsFrameState& state);

// The text to store in `expanded_window_size` when closing: the size meant, when a side of it is
// the user's; none otherwise.
std::optional<std::string> size_to_remember(const Frame& current, const Frame& taken, const MeantSize& wanted,
                                            double zoom = 1);

// The frames of a prepared settings window once the desktop's text scale moved from `before` to
// `after`: the page keeps the size meant (the user's sides included), the window and the saved
// settings frame take it at the new scale, fitted into the work area, each keeping the edge it grows
// from; the saved compact frame takes the popover's page (`compact_page`) at the new scale. Until
// the window showed the settings frame, the window is left where the opening takes it.
struct ZoomedSettings {
  SettingsFrameState state;
  Frame window;
};
ZoomedSettings settings_at_zoom(const SettingsFrameState& state, const Frame& current, Size compact_page,
                                const FrameInsets& decorations, double before, double after,
                                const std::optional<Frame>& work_area);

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

// Window pixels computed from a page length carry rounding noise: a hair past a whole pixel is it.
inline constexpr double kPixelNoise = 1e-6;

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

inline double view_length(double page, double zoom) { return std::ceil(page * zoom - frame_detail::kPixelNoise); }

inline double whole_page_length(double page, double zoom) {
  const double view = page * zoom;
  const double whole = std::floor(page + frame_detail::kPixelNoise);
  if (std::abs(view_length(whole, zoom) - view) < frame_detail::kPixelNoise * std::max(1.0, view)) return whole;
  return std::round(page);
}

inline Size frame_size_for(Size page, const FrameInsets& d, double zoom) {
  return {view_length(page.width, zoom) + d.left + d.right, view_length(page.height, zoom) + d.top + d.bottom};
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
  if (!area) return {view_length(page.width, zoom), view_length(page.height, zoom)};
  // The page never under 120 high, as the settings frame is never under 120.
  const Size fitted = fitted_size(frame_size_for(page, d, zoom), *area, 120 + d.top + d.bottom);
  return {std::max(fitted.width - d.left - d.right, 0.0), fitted.height - d.top - d.bottom};
}

inline Size settings_min_size(const Frame& page) {
  return {std::min(kSettingsMinSize.width, page.width), std::min(kSettingsMinSize.height, page.height)};
}

inline Size least_view_size(const Frame& page, double zoom) {
  const Size least = settings_min_size(page);
  return {view_length(least.width, zoom), view_length(least.height, zoom)};
}

namespace frame_detail {

// A frame kept inside the work area less the margins, on both axes (its size as it is).
inline Frame kept_inside(const Frame& f, const Frame& a) {
  const double m = kFrameMargin;
  return {std::clamp(f.x, a.x + m, std::max(a.x + a.width - m - f.width, a.x + m)),
          std::clamp(f.y, a.y + m, std::max(a.y + a.height - m - f.height, a.y + m)), f.width, f.height};
}

}  // namespace frame_detail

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
  const double room_right = (a.x + a.width - m) - c.x;
  const double room_left = (c.x + c.width) - (a.x + m);
  const bool left = std::min(w, room_left) > room_right;
  const double wanted_x = left ? c.x + c.width - w : c.x;
  out.settings = frame_detail::kept_inside({wanted_x, c.y, w, h}, a);
  out.mode = left ? FrameMode::grow_left : FrameMode::grow_right;
  return out;
}

inline MeantSize meant_size(const Frame& current, const Frame& taken, const MeantSize& before, double zoom) {
  auto users = [zoom](double now, double then, double least) -> std::optional<double> {
    const double side = whole_page_length(now, zoom);
    if (std::abs(now - then) < 1 || side < least) return std::nullopt;
    return side;
  };
  MeantSize meant = before;
  if (auto w = users(current.width, taken.width, kSettingsMinSize.width)) {
    meant.size.width = *w;
    meant.width_given = true;
  }
  if (auto h = users(current.height, taken.height, kSettingsMinSize.height)) {
    meant.size.height = *h;
    meant.height_given = true;
  }
  return meant;
}

inline Frame frame_left_by_user(const Frame& current, const SettingsFrameState& state) {
  const std::optional<Frame>& before = state.rescaled_from;
  if (before && std::abs(current.width - before->width) < 1 && std::abs(current.height - before->height) < 1) {
    return state.settings;
  }
  return current;
}

inline std::optional<std::string> size_to_remember(const Frame& current, const Frame& taken, const MeantSize& wanted,
                                                   double zoom) {
  const MeantSize meant = meant_size(current, taken, wanted, zoom);
  if (!meant.width_given && !meant.height_given) return std::nullopt;
  return std::to_string(static_cast<std::int64_t>(std::round(meant.size.width))) + "x" +
         std::to_string(static_cast<std::int64_t>(std::round(meant.size.height)));
}

inline ZoomedSettings settings_at_zoom(const SettingsFrameState& state, const Frame& current, Size compact_page,
                                       const FrameInsets& d, double before, double after,
                                       const std::optional<Frame>& area) {
  ZoomedSettings out{state, state.settings};
  out.state.zoom = after;
  // What the user gave is read at the scale they gave it; before the window showed, nothing yet.
  if (state.shown) {
    const Frame left = frame_left_by_user(current, state);
    out.state.wanted = meant_size(page_of(left, d, before), page_of(state.settings, d, before), state.wanted, before);
    out.state.rescaled_from = current;
  }
  // Each frame keeps the edge it grows from and its top, then stays inside the work area.
  auto resized = [&](const Frame& f, Size size) {
    const double x = state.mode == FrameMode::grow_left ? f.x + f.width - size.width : f.x;
    const Frame moved = {x, f.y, size.width, size.height};
    return area ? frame_detail::kept_inside(moved, *area) : moved;
  };
  Size settings = frame_size_for(out.state.wanted.size, d, after);
  if (area) settings = fitted_size(settings, *area, 120);
  out.state.settings = resized(state.settings, settings);
  out.window = state.shown ? resized(current, settings) : out.state.settings;
  out.state.compact = resized(state.compact, frame_size_for(compact_view_size(compact_page, after, d, area), d));
  return out;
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
  return frame_detail::kept_inside({x, c.y, k.width, k.height}, *area);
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
