// Keeps keys held since before the window's keyboard focus away from the window: its accelerators
// (Ctrl+W hides it) and the page (Escape hides it too) never see their repeats.
#pragma once

#include <gtk/gtk.h>

#include "shell/held_keys.h"

namespace pendro::gtk {

// `keys` must outlive the window's signal handlers.
void drop_keys_held_before_focus(GtkWindow* window, HeldKeys& keys);

}  // namespace pendro::gtk
