// Whether the window manager keeps the Super key for itself. GNOME's, mutter (alone or inside GNOME
// Shell), grabs its overview key on X11: while that key is down every other key goes to mutter,
// so no other program's Super+K grab ever fires, though the X server accepted it.
#pragma once

#include <optional>
#include <string_view>

namespace pendro {

// Whether a window manager, by the name it gives on the root window, takes its overview key from
// org.gnome.mutter's "overlay-key".
bool reads_mutter_overlay_key(std::string_view window_manager);

// `window_manager`: its name, empty when none is known; `overlay_key`: that setting's value, none
// when its schema is not installed.
bool super_key_kept_by_window_manager(std::string_view window_manager, std::optional<std::string_view> overlay_key);

}  // namespace pendro
