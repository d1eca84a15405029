// Keys held down since before the window took the keyboard focus. Such a key was pressed for
// another window (or for this one before it was hidden): its repeats and its release are not
// meant for what the window now shows. Without this, Ctrl+W or Escape still held (or left down
// by an input tool) closes the window again each time it comes back.
#pragma once

#include <optional>
#include <set>

namespace pendro {

class HeldKeys {
 public:
  using Keycodes = std::set<unsigned>;

  // The window took the keyboard focus. `down_now`: the keys the system reports down at this
  // moment, when it can tell (X11); without it nothing counts as held from before.
  void focus_in(const std::optional<Keycodes>& down_now);
  // Whether a press of `keycode` is to be dropped: it repeats a key held since before the focus.
  bool drop_press(unsigned keycode);
  // Whether a release is to be dropped: it ends a key held since before the focus.
  bool drop_release(unsigned keycode);

 private:
  Keycodes down_;  // pressed here, release not seen yet
  Keycodes held_;  // down since before the focus came, not released since
};

}  // namespace pendro
