// How far the web engine zooms the page for the desktop's text scale (GNOME's text scaling
// factor, KDE's font DPI, XSETTINGS Xft/DPI, GDK_DPI_SCALE): the page's pixels are that many
// window pixels, so the window must grow by it for the page to keep the size it was designed for.
#pragma once

#include <cmath>

namespace pendro {

inline constexpr double kReferenceFontDpi = 96;

// WebKitGTK zooms each page to the font resolution over 96 and moves that zoom only when the new
// one differs from it by more than 2 %; an unknown resolution (0 or less) leaves it. The zoom is
// therefore folded over the resolutions seen, starting at 1, the way the engine folds it.
inline double follow_page_zoom(double current, double font_dpi) {
  if (!(font_dpi > 0) || !std::isfinite(font_dpi)) return current;
  const double zoom = font_dpi / kReferenceFontDpi;
  return std::abs(zoom / current - 1) > 0.02 ? zoom : current;
}

}  // namespace pendro
