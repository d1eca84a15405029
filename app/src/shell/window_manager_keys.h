// Whether the window manager keeps a Super key for itself. GNOME's, mutter (alone or inside GNOME
// Shell), grabs its overview key on X11: while that key is down every other key goes to mutter,
// so no other program's Super+K grab fires with it, though the X server accepted the grab. The
// grab is on that one key: the other Super key still gives the chord.
#pragma once

#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace pendro {

// Whether a window manager, by the name it gives on the root window, takes its overview key from
// org.gnome.mutter's "overlay-key".
bool reads_mutter_overlay_key(std::string_view window_manager);

// `window_manager`: its name, empty when none is known; `overlay_key`: that setting's value, none
// when its schema is not installed. The Super key the window manager keeps, if any.
std::optional<SuperKey> super_key_kept_by_window_manager(std::string_view window_manager,
                                                         std::optional<std::string_view> overlay_key);

}  // namespace pendro
