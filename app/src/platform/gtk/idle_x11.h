// The time since the user's last input, from the X server's screen-saver extension.
#pragma once

namespace pendro::gtk {

// Seconds since the last keyboard or pointer input; 0 without an X display, without the extension
// or in a Wayland session; NaN when the server could not be asked. Any thread: it keeps an X connection of its own.
double x11_idle_seconds();

}  // namespace pendro::gtk
