// Where the popover goes under the tray icon: pure arithmetic in physical pixels, so it is testable
// without a display. The GTK side reads the window and the monitor and applies the result.
#pragma once

#include <optional>

namespace pendro {

inline constexpr double kPopoverMinHeight = 120.0;   // logical points
inline constexpr double kPopoverBottomRoom = 80.0;   // logical points kept free below the screen
inline constexpr double kPopoverSideMargin = 8.0;    // physical pixels
inline constexpr double kPopoverBottomMargin = 8.0;  // physical pixels
inline constexpr double kPopoverIconGap = 4.0;       // physical pixels

// The tray icon's rectangle as the desktop reports it: position and size may each be logical
// (multiplied by the scale factor before use) or already physical.
struct IconRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool logical_position = false;
  bool logical_size = false;
};

// A monitor's whole frame (not its work area), in physical pixels.
struct MonitorFrame {
  double left = 0, top = 0, width = 0, height = 0;
};

struct Placement {
  int x = 0, y = 0;      // the window's new outer position
  int height = 0;        // the window's new inner height
  bool resize = false;   // height differs from the current one
};

// The physical top-left and size of the icon, from whatever units the desktop gave.
IconRect icon_in_pixels(const IconRect& icon, double scale);

// The inner height (physical pixels) the popover gets on a monitor: its own height in points,
// kept between the 120-point floor and the screen height less 80 points.
int popover_height(double inner_height, double scale, double monitor_height);

// Centred under the icon, 4 pixels below it, kept 8 pixels inside the monitor's sides and bottom.
Placement place_under_icon(const IconRect& icon, double scale, double inner_width,
                           double inner_height, const MonitorFrame& monitor);

// Rounding used by the placement and the frames: to the nearest integer, halves away from zero.
double round_half_away(double value);

}  // namespace pendro
