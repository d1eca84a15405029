// The time since the user's last input, from the X server's screen-saver extension.
#pragma once

#include <optional>

namespace pendro::gtk {

// Seconds since the last keyboard or pointer input; NaN when the server could not be asked; none
// where the X server cannot tell (no X display, no extension, or a Wayland session, where it sees
// only the input given to X windows). Any thread: it keeps an X connection of its own.
std::optional<double> x11_idle_seconds();

}  // namespace pendro::gtk
