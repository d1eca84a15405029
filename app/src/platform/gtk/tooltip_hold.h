// Keeps the page's tooltips down after a press in the web view until the pointer really moves.
#pragma once

#include <gtk/gtk.h>

namespace pendro::gtk {

// WebKitGTK reads a tooltip's text when the pointer moves, not when the page changes under a still
// pointer: pressed, a control can open another view (or change its own title) and a hand's tremor
// while clicking brings its old tooltip back over what replaced it, where it stays. After a button
// or key press in `view`, no tooltip shows until the pointer has moved farther than GTK's drag
// threshold; by then WebKit has read the title of what is under it.
void hold_tooltips_after_presses(GtkWidget* view);

}  // namespace pendro::gtk
