/*
 * Does the settings window's frame arithmetic: it reads the stored "WxH" size, picks the frame the
 * popover grows into and the side it grows on, decides what size text to store on closing, places
 * the compact frame back on close, and eases the frames in between. settings_frame_for fills the
 * SettingsFrameState (compact, settings, mode) that compact_frame_on_close later reads back, and
 * frame_at steps the window between those two frames with ease_in_out.
 */
#include "shell/window_frames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "shell/placement.h"

namespace pendro {
namespace {

// Only ASCII digits pass, so signs, blanks and empty text give none before from_chars runs; a
// value past 4294967295 makes from_chars report an error and also gives none.
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Text made only of blanks gives an empty view.
std::string_view trim(std::string_view s) {
  const char* blanks = " \t\n\r\f\v";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

}  // namespace

// Splits at the first 'x' after trimming: "  800x600 " gives 800 x 600, while "700x500" (under the
// 640 x 560 minimum), "800X600" (capital X) and "800x" all give the default.
Size wanted_settings_size(const std::optional<std::string>& stored) {
  if (!stored) return kDefaultSettingsSize;
  std::string_view text = trim(*stored);
  auto x = text.find('x');
  if (x == std::string_view::npos) return kDefaultSettingsSize;
  auto w = parse_u32(text.substr(0, x));
  auto h = parse_u32(text.substr(x + 1));
  if (!w || !h || *w < kSettingsMinSize.width || *h < kSettingsMinSize.height) {
    return kDefaultSettingsSize;
  }
  return {static_cast<double>(*w), static_cast<double>(*h)};
}

SettingsFrameState settings_frame_for(const Frame& c, Size wanted, const std::optional<Frame>& area) {
  SettingsFrameState out;
  out.compact = c;
  if (!area) {
    out.settings = {c.x, c.y, wanted.width, wanted.height};
    out.mode = FrameMode::grow_right;
    return out;
  }
  const Frame& a = *area;
  const double m = kFrameMargin;
  // The width shrinks to the room left between both margins but never below 0; the height never
  // goes below 120, even on a work area lower than that.
  const double w = std::max(std::min(wanted.width, a.width - 2 * m), 0.0);
  const double x_lo = a.x + m;
  // Taking the max keeps the upper bound at or above the lower one, so std::clamp always gets a
  // valid range when the frame is wider than the room.
  const double x_hi = std::max(a.x + a.width - m - w, a.x + m);
  const double h = std::max(std::min(wanted.height, a.height - 2 * m), 120.0);
  const double y_lo = a.y + m;
  const double y_hi = std::max(a.y + a.height - m - h, a.y + m);

  const double room_right = (a.x + a.width - m) - c.x;
  const double room_left = (c.x + c.width) - (a.x + m);
  // On a work area at x 0 and 1920 wide, a 360-wide compact frame at x 1500 has room_right 412 and
  // room_left 1852; with w 760, min(760, 1852) > 412, so it grows left from x 1860 - 760 = 1100.
  const bool left = std::min(w, room_left) > room_right;
  const double wanted_x = left ? c.x + c.width - w : c.x;
  out.settings = {std::clamp(wanted_x, x_lo, x_hi), std::clamp(c.y, y_lo, y_hi), w, h};
  out.mode = left ? FrameMode::grow_left : FrameMode::grow_right;
  return out;
}

// Stores nothing unless a side moved by at least one point from the settings frame and the rounded
// size meets the minimum: a 800.4 x 600 window from a 760 x 640 frame stores "800x600".
std::optional<std::string> size_to_remember(const Frame& current, const Frame& settings) {
  const bool resized = std::abs(current.width - settings.width) >= 1 ||
                       std::abs(current.height - settings.height) >= 1;
  const double w = round_half_away(current.width);
  const double h = round_half_away(current.height);
  if (!resized || w < kSettingsMinSize.width || h < kSettingsMinSize.height) return std::nullopt;
  return std::to_string(static_cast<std::int64_t>(w)) + "x" +
         std::to_string(static_cast<std::int64_t>(h));
}

// "Unmoved" is measured on the edge the window grows from, the right edge for grow_left, so the
// compact frame keeps that same edge when it comes back.
Frame compact_frame_on_close(const Frame& c, const SettingsFrameState& state,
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

// Continuous at t = 0.5, where both branches give 0.5; t = 0.25 gives 4 * 0.015625 = 0.0625.
double ease_in_out(double t) {
  if (t < 0.5) return 4 * t * t * t;
  const double u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}

// The early returns keep the ends exact: any t at or past 1 gives `to` itself, with no easing
// error.
Frame frame_at(const Frame& from, const Frame& to, double t) {
  if (t <= 0) return from;
  if (t >= 1) return to;
  const double e = ease_in_out(t);
  return {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e,
          from.width + (to.width - from.width) * e, from.height + (to.height - from.height) * e};
}

// Any mode other than grow_left, none included, reads "right".
std::string_view side_text(FrameMode mode) { return mode == FrameMode::grow_left ? "left" : "right"; }

}  // namespace pendro
