// Keeps the page's tooltips down after a press in the web view until the pointer really moves.
#pragma once

#include <gtk/gtk.h>

namespace pendro::gtk {

// WebKitGTK reads a tooltip's text when the pointer moves, not when the page changes under a still
// pointer: pressed, a control can open another view (or change its own title) and a hand's tremor
// while clicking brings its old tooltip back over what replaced it, where it stays. After a button
// press in `view` or a key press in `window` (its accelerators included), no tooltip shows until
// the pointer has moved farther than GTK's drag threshold; by then WebKit has read the title of
// what is under it.
void hold_tooltips_after_presses(GtkWindow* window, GtkWidget* view);

// The same hold from now, for a view the program changes with no input in the window (the tray
// menu, a global shortcut): a tooltip showing leaves at once. `view` must have been given to
// hold_tooltips_after_presses.
void hold_tooltips(GtkWidget* view);

}  // namespace pendro::gtk
