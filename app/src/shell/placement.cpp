/*
 * Computes the popover's position and height in physical pixels. place_under_icon converts the
 * icon with icon_in_pixels and sizes the window with popover_height, then centres the window
 * horizontally and drops it below the icon, clamping each axis to the monitor.
 */
#include "shell/placement.h"

#include <algorithm>
#include <cmath>

namespace pendro {

double round_half_away(double value) { return std::round(value); }

IconRect icon_in_pixels(const IconRect& icon, double scale) {
  IconRect out = icon;
  if (icon.logical_position) {
    out.x = icon.x * scale;
    out.y = icon.y * scale;
  }
  if (icon.logical_size) {
    out.width = icon.width * scale;
    out.height = icon.height * scale;
  }
  // Both flags are cleared, so passing the result in again does not scale it twice.
  out.logical_position = out.logical_size = false;
  return out;
}

int popover_height(double inner_height, double scale, double monitor_height) {
  double points = inner_height / scale;
  // A non-finite point height, as from a zero scale, falls back to the floor.
  if (!std::isfinite(points)) return static_cast<int>(round_half_away(kPopoverMinHeight * scale));
  // The max keeps the ceiling at or above the floor, as clamp requires. For example, 1200 px at
  // scale 2 on a 1080 px monitor gives 600 points, a ceiling of max(120, 460) and a height of 920.
  double ceiling = std::max(kPopoverMinHeight, monitor_height / scale - kPopoverBottomRoom);
  return static_cast<int>(round_half_away(scale * std::clamp(points, kPopoverMinHeight, ceiling)));
}

Placement place_under_icon(const IconRect& icon, double scale, double inner_width,
                           double inner_height, const MonitorFrame& monitor) {
  const IconRect px = icon_in_pixels(icon, scale);
  Placement out;
  out.height = popover_height(inner_height, scale, monitor.height);
  out.resize = out.height != inner_height;

  const double left = monitor.left + kPopoverSideMargin;
  // When the window is wider than the monitor less its margins, right equals left and the window
  // starts at the left margin.
  const double right = std::max(left, monitor.left + monitor.width - inner_width - kPopoverSideMargin);
  out.x = static_cast<int>(
      round_half_away(std::clamp(px.x + px.width / 2 - inner_width / 2, left, right)));

  const double top = monitor.top;
  const double bottom =
      std::max(top, monitor.top + monitor.height - out.height - kPopoverBottomMargin);
  out.y = static_cast<int>(round_half_away(std::clamp(px.y + px.height + kPopoverIconGap, top, bottom)));
  return out;
}

}  // namespace pendro
